/*
 * Builds the pages of an Oracle table designer and carries a table description between the server,
 * the widgets and the generated SQL. The constructor creates the widgets, Open then fills the
 * server-based lists and prepares or loads a table, and LoadDefinition spreads LoadedInfo over the
 * grids, the option controls and the privilege frames. EditedInfo makes the return trip and
 * collects a fresh TOracleTableInfo, from which GenerateSQL writes either a whole creation script
 * or, together with LoadedInfo, the script for an existing table. Cells hold the visible text,
 * while the rest of a row travels in a data object attached to its name cell, so the two have to
 * be kept in step. Loaded columns point into LoadedInfo by index, which ties that member to the
 * contents of the grids.
 */
#include "dbms/oracle/oracledesigntablefrm.h"

#include "controls/MListView.h"
#include "controls/MSynEdit.h"
#include "controls/imagelist.h"
#include "core/basequery.h"
#include "core/commonfuncs.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/sqltext.h"
#include "dbms/oracle/oraclegrants.h"
#include "dbms/oracle/oracletablerowdata.h"
#include "dbms/oracle/oracletablesql.h"
#include "platform/exception.h"
#include "resources/uistrings.h"
#include "shell/designer/combotext.h"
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
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// Exists for its constructor, which runs during static initialisation. No code below refers to the
// object, so it may look unused, but removing it would drop the tie between this frame, its page
// class and Oracle.
static const TPageFrameRegistration<TDesignTablePage, TOracleDesignTableFrame>
    Registration(DatabaseKind::Oracle);

namespace
{

constexpr TDatabaseKind Ora = DatabaseKind::Oracle;
// The preview tab takes its dialect as a plain number, so this constant stands beside Ora, the
// enum value that the escaping of literals uses.
constexpr int OracleDialect = 4;
// This image goes into the list that the fixed column of the fields grid draws from; the toolbar
// button takes PrimaryKeyImage instead. Changing one does not change the other.
constexpr int KeyImage = 21;
constexpr int PrimaryKeyImage = 33;

// The last entry is no Oracle type but a marker for a user-defined object type. LoadDefinition
// writes the same UI string into the type cell and EditedInfo looks for it there, so the three
// places must go on using one string.
const QStringList &TypeNames()
{
    static const QStringList names = {"BFILE",
                                      "BINARY_DOUBLE",
                                      "BINARY_FLOAT",
                                      "BLOB",
                                      "CHAR",
                                      "CHAR VARYING",
                                      "CHARACTER",
                                      "CHARACTER VARYING",
                                      "CLOB",
                                      "DATE",
                                      "DECIMAL",
                                      "DOUBLE PRECISION",
                                      "FLOAT",
                                      "INT",
                                      "INTEGER",
                                      "INTERVAL DAY TO SECOND",
                                      "INTERVAL YEAR TO MONTH",
                                      "LONG",
                                      "LONG RAW",
                                      "MLSLABEL",
                                      "NATIONAL CHAR",
                                      "NATIONAL CHAR VARYING",
                                      "NATIONAL CHARACTER",
                                      "NATIONAL CHARACTER VARYING",
                                      "NCHAR",
                                      "NCHAR VARYING",
                                      "NCLOB",
                                      "NUMBER",
                                      "NUMERIC",
                                      "NVARCHAR2",
                                      "RAW",
                                      "REAL",
                                      "ROWID",
                                      "SMALLINT",
                                      "TIMESTAMP",
                                      "TIMESTAMP WITH LOCAL TIME ZONE",
                                      "TIMESTAMP WITH TIME ZONE",
                                      "URITYPE",
                                      "UROWID",
                                      "VARCHAR",
                                      "VARCHAR2",
                                      "XMLTYPE",
                                      UIStrings::PgObjectTypes()};
    return names;
}

// Each pair joins a caption for the user with the Oracle keyword of the privilege. The table is
// built on the first call and shared by reference afterwards.
const TPrivilegeItems &TablePrivilegeItems()
{
    static const TPrivilegeItems items = {
        {UIStrings::OraPrivilegeInsert(), QStringLiteral("INSERT")},
        {UIStrings::OraPrivilegeSelect(), QStringLiteral("SELECT")},
        {UIStrings::OraPrivilegeUpdate(), QStringLiteral("UPDATE")},
        {UIStrings::OraPrivilegeDelete(), QStringLiteral("DELETE")},
        {UIStrings::OraPrivilegeReferences(), QStringLiteral("REFERENCES")},
        {UIStrings::OraPrivilegeIndex(), QStringLiteral("INDEX")},
        {UIStrings::OraPrivilegeAlter(), QStringLiteral("ALTER")},
        {UIStrings::OraPrivilegeOnCommitRefresh(), QStringLiteral("ON COMMIT REFRESH")},
        {UIStrings::OraPrivilegeQueryRewrite(), QStringLiteral("QUERY REWRITE")},
        {UIStrings::OraPrivilegeDebug(), QStringLiteral("DEBUG")},
        {UIStrings::OraPrivilegeFlashback(), QStringLiteral("FLASHBACK")}};
    return items;
}

// Shorter than the table list because Oracle grants just these three privileges on single columns;
// the others apply to the table as a whole.
const TPrivilegeItems &ColumnPrivilegeItems()
{
    static const TPrivilegeItems items = {
        {UIStrings::OraPrivilegeInsert(), QStringLiteral("INSERT")},
        {UIStrings::OraPrivilegeUpdate(), QStringLiteral("UPDATE")},
        {UIStrings::OraPrivilegeReferences(), QStringLiteral("REFERENCES")}};
    return items;
}

// Items are added before the caller connects a signal, so this first filling starts no change
// handler. Adding to an empty box selects its first item, which is why the lists passed in here
// start with a blank: the box then opens with nothing chosen.
QComboBox *Combo(QWidget *Parent, const QString &Name, bool Editable, const QStringList &Items = {})
{
    auto *box = new QComboBox(Parent);
    box->setObjectName(Name);
    box->setEditable(Editable);
    box->addItems(Items);
    box->setMinimumWidth(200);
    return box;
}

QSpinBox *Degree(QWidget *Parent, const QString &Name)
{
    auto *edit = new QSpinBox(Parent);
    edit->setObjectName(Name);
    // The box cannot go below 1, yet EditedInfo counts a degree under 2 as not parallel. Ticking
    // the parallel box and leaving the initial 1 therefore yields no parallel setting.
    edit->setRange(1, 65535);
    edit->setValue(1);
    return edit;
}

// Escaping has to happen before the outer quotes are added, otherwise those would be escaped as
// well.
QString Literal(const QString &Text)
{
    return u'\'' + EscapeSQLString(Text, Ora, u'\'') + u'\'';
}

// The "Default:" text of a loaded column: a literal quoted (so that it reads back as a
// literal whatever it holds), the empty literal as "EMPTY STRING", an expression as it is.
QString DefaultDisplayText(const TOracleFieldInfo &Field)
{
    if (!Field.DefaultValue.HasDefault)
        return QString();
    if (Field.DefaultKind != TOracleDefaultKind::Literal)
        return Field.DefaultValue.Value;
    // The quotes keep a literal apart from the special words. A literal default holding the four
    // letters NULL is shown as 'NULL' with quotes, so ReadDefault does not mistake it for the bare
    // word that means no default.
    return Field.DefaultValue.Value.isEmpty() ? UIStrings::PgDefaultEmptyString()
                                              : Literal(Field.DefaultValue.Value);
}

// The default that the "Default:" text stands for. A text left as loaded keeps the loaded
// default; "NULL" or nothing is none; a quoted literal is that literal; anything else is
// written as the column's type suggests.
void ReadDefault(const QString &Text, const TOracleFieldInfo *Loaded, TOracleFieldInfo &Field)
{
    Field.DefaultValue = TDefaultValue();
    Field.DefaultKind = TOracleDefaultKind::Auto;
    // This test must come first. An untouched expression would otherwise come back with the kind
    // Auto instead of its loaded kind, and a loaded expression whose text is NULL would be dropped
    // by the next test. A loaded column without a default shows an empty text and matches here
    // too.
    if (Loaded && Text == DefaultDisplayText(*Loaded)) {
        Field.DefaultValue = Loaded->DefaultValue;
        Field.DefaultKind = Loaded->DefaultKind;
        return;
    }
    if (Text.isEmpty() || Text.toLower() == QLatin1String("null"))
        return;
    // Set ahead of the branches because the remaining outcomes all have a default. The
    // empty-string choice returns with Value still empty and the kind Literal, and that pair is
    // what tells an empty literal from no default at all.
    Field.DefaultValue.HasDefault = true;
    if (Text == UIStrings::PgDefaultEmptyString()) {
        Field.DefaultKind = TOracleDefaultKind::Literal;
        return;
    }
    QString value;
    // Trimming serves the recognition of a quoted literal alone. Typing 'abc' with quotes stores
    // abc as a Literal, while abc without quotes falls through and is stored as typed, outer
    // spaces included, with the kind Auto.
    if (OracleStringLiteralValue(Text.trimmed(), &value)) {
        Field.DefaultValue.Value = value;
        Field.DefaultKind = TOracleDefaultKind::Literal;
        return;
    }
    Field.DefaultValue.Value = Text;
}

// Stops an unknown word in a grid cell before it can reach the SQL. The comparison is
// case-sensitive and blank passes only when the list contains it: UNIQUE is accepted for an index,
// unique in lower case raises the given error.
QString CheckedChoice(const QString &Text, const QStringList &Allowed, const QString &Error)
{
    if (!Allowed.contains(Text))
        throw Exception(Error);
    return Text;
}

} // namespace

// The order matters: the key images must exist before the fields tab that shows them, and the tabs
// must exist before the calls at the end, which touch their controls. No server data is read here
// by the visible steps; the lists wait for FillPickLists.
TOracleDesignTableFrame::TOracleDesignTableFrame(QWidget *AOwner) : TDesignTableFrame(AOwner)
{
    setObjectName(QStringLiteral("TOracleDesignTableFrame"));
    SetObjectType(ItemType::Table);
    // Comes ahead of the QIcon::fromTheme lookup below, whose result depends on the icon theme in
    // force at that moment.
    EnsureIconTheme();
    SetGridHooks(TableGridHooks(this));
    TImageList *keyImages =
        CreateKeyImages(KeyImage, QIcon::fromTheme(QStringLiteral("dialog-password")));

    CreateFieldsTab(keyImages);
    CreateIndexesTab();
    CreateConstraintTabs();
    CreateOptionsTabs();

    StartIdle();
    // The initial state is set by direct calls because no signal will do it: the temporary box
    // starts unchecked, and toggled is sent only when the state changes. The empty type name
    // stands for having no column selected.
    UpdateFieldProperties(QString(), false);
    TemporaryCheckBoxChange();
    UpdateCommandStates();
}

TOracleDesignTableFrame::~TOracleDesignTableFrame() = default;

// Column 1 gets the same width in the five grids because it holds the name in each of them.
// EditedInfo relies on that position too when it names a row in an error text, so a new grid
// should keep its name column first.
TMStringGrid *TOracleDesignTableFrame::CreateGrid(QWidget *Parent, const QString &Name,
                                                  const QStringList &Titles)
{
    TMStringGrid *grid = CreateTableGrid(Parent, Name, Titles);
    grid->SetColWidths(1, 144);
    return grid;
}

// The signals are connected near the end, after the boxes have received their fixed items, so
// building the page does not run the handlers of a column editor.
void TOracleDesignTableFrame::CreateFieldsTab(TImageList *KeyImages)
{
    FieldsTab = AddTab(QStringLiteral("FieldsTab"), UIStrings::PgFieldsTab());
    FieldsToolBar = CreateDesignToolBar(FieldsTab, QStringLiteral("FieldsToolBar"));
    AddFieldBtn = AddGridButton(FieldsToolBar, QStringLiteral("AddFieldBtn"),
                                UIStrings::PgAddPart(UIStrings::PgFieldWord()),
                                MainImages::NewObject, [this] { AddFieldBtnClick(); });
    InsertFieldBtn =
        AddGridButton(FieldsToolBar, QStringLiteral("InsertFieldBtn"), UIStrings::OraInsertField(),
                      MainImages::NewObject, [this] { InsertFieldBtnClick(); });
    DeleteFieldBtn = AddGridButton(FieldsToolBar, QStringLiteral("DeleteFieldBtn"),
                                   UIStrings::PgDeletePart(UIStrings::PgFieldWord()),
                                   MainImages::Delete, [this] { DeleteFieldBtnClick(); });
    FieldsToolBar->addSeparator();
    PrimaryKeyBtn =
        AddGridButton(FieldsToolBar, QStringLiteral("PrimaryKeyBtn"), UIStrings::PgPrimaryKey(),
                      PrimaryKeyImage, [this] { PrimaryKeyBtnClick(); });
    PrimaryKeyBtn->defaultAction()->setCheckable(true);
    // Columns keep their order on the server: inserting and moving stay hidden.
    MoveUpBtn = AddDesignToolButton(FieldsToolBar, QStringLiteral("MoveUpBtn"),
                                    UIStrings::OraMoveUp(), MainImages::PriorFolder);
    MoveDownBtn = AddDesignToolButton(FieldsToolBar, QStringLiteral("MoveDownBtn"),
                                      UIStrings::OraMoveDown(), MainImages::NextFolder);
    for (QToolButton *hidden : {InsertFieldBtn, MoveUpBtn, MoveDownBtn})
        hidden->defaultAction()->setVisible(false);

    FieldsGrid = CreateGrid(FieldsTab, QStringLiteral("FieldsGrid"),
                            {UIStrings::PgNameColumn(), UIStrings::PgTypeColumn(),
                             UIStrings::PgLengthColumn(), UIStrings::PgDecimalsColumn(),
                             UIStrings::PgAllowNullColumn()});
    FieldsGrid->ColumnFromGridColumn(fcType)->ButtonStyle = cbsPickList;
    // The list includes the object type marker. A row that shows it gets its real type from
    // TypeSchema and TypeName in its TOracleFieldData, not from this cell.
    FieldsGrid->ColumnFromGridColumn(fcType)->PickList = TypeNames();
    FieldsGrid->ColumnFromGridColumn(fcType)->DropDownRows = 16;
    FieldsGrid->ColumnFromGridColumn(fcAllowNull)->ButtonStyle = cbsCheckboxColumn;
    FieldsGrid->SetColWidths(fcType, 144);
    FieldsGrid->SetColWidths(fcLength, 60);
    FieldsGrid->SetColWidths(fcDecimals, 60);
    FieldsGrid->SetColWidths(fcAllowNull, 60);
    FieldsGrid->SetFixedColsImageList(KeyImages);
    using T = TOracleDesignTableFrame;
    // Handlers left out of the braces keep their default value. Designated initialisers must
    // follow the order in which the members are declared, so a handler added here has to go in at
    // its proper place or the code does not compile.
    WireTableGrid<T>(this, FieldsGrid,
                     {.RowSelectChanged = &T::FieldsGridRowSelectChanged,
                      .SelectEditor = &T::FieldsGridSelectEditor,
                      .EditorTextChanged = &T::FieldsGridEditorTextChanged,
                      .FixedCellClick = &T::FieldsGridFixedCellClick,
                      .GetFixedColImage = &T::FieldsGridGetFixedColImage});

    FieldPageControl = new QTabWidget(FieldsTab);
    FieldPageControl->setObjectName(QStringLiteral("FieldPageControl"));
    FieldPropertiesTab = AddPage(FieldPageControl, QStringLiteral("FieldPropertiesTab"),
                                 UIStrings::PgFieldProperties());
    auto *form = new QFormLayout(FieldPropertiesTab);
    FieldDefaultLabel = NamedLabel(FieldPropertiesTab, QStringLiteral("FieldDefaultLabel"),
                                   UIStrings::PgDefaultLabel());
    // The entry for the empty string must be the same UI string that DefaultDisplayText returns
    // and ReadDefault compares with; with a different text the choice would be saved as an
    // ordinary default value. The box is editable since a default may be any expression.
    FieldDefaultComboBox =
        Combo(FieldPropertiesTab, QStringLiteral("FieldDefaultComboBox"), true,
              {QString(), UIStrings::PgDefaultNull(), UIStrings::PgDefaultEmptyString()});
    FieldCommentLabel = NamedLabel(FieldPropertiesTab, QStringLiteral("FieldCommentLabel"),
                                   UIStrings::PgCommentLabel());
    FieldCommentEdit = new QLineEdit(FieldPropertiesTab);
    FieldCommentEdit->setObjectName(QStringLiteral("FieldCommentEdit"));
    FieldUnitLabel =
        NamedLabel(FieldPropertiesTab, QStringLiteral("FieldUnitLabel"), UIStrings::OraUnitLabel());
    // The unit says what the length of a character column counts. VARCHAR2 with length 10 and CHAR
    // holds ten characters; with BYTE it holds ten bytes, which is fewer characters when some need
    // several bytes. The blank entry names neither.
    FieldUnitComboBox = Combo(FieldPropertiesTab, QStringLiteral("FieldUnitComboBox"), false,
                              {QString(), QStringLiteral("BYTE"), QStringLiteral("CHAR")});
    FieldTypeSchemaLabel = NamedLabel(FieldPropertiesTab, QStringLiteral("FieldTypeSchemaLabel"),
                                      UIStrings::PgSchemaOfTypeLabel());
    FieldTypeSchemaComboBox =
        Combo(FieldPropertiesTab, QStringLiteral("FieldTypeSchemaComboBox"), false);
    FieldTypeNameLabel = NamedLabel(FieldPropertiesTab, QStringLiteral("FieldTypeNameLabel"),
                                    UIStrings::PgTypeNameLabel());
    FieldTypeNameComboBox =
        Combo(FieldPropertiesTab, QStringLiteral("FieldTypeNameComboBox"), true);
    form->addRow(FieldDefaultLabel, FieldDefaultComboBox);
    form->addRow(FieldCommentLabel, FieldCommentEdit);
    form->addRow(FieldUnitLabel, FieldUnitComboBox);
    form->addRow(FieldTypeSchemaLabel, FieldTypeSchemaComboBox);
    form->addRow(FieldTypeNameLabel, FieldTypeNameComboBox);
    FieldSecurityTab =
        AddFieldPrivilegesTab(FieldPageControl, QStringLiteral("FieldSecurityTab"),
                              ColumnPrivilegeItems(), [this] { FieldPrivilegesChange(); });

    // The editable boxes are followed through editTextChanged, which reports typing as well as
    // picking, and the fixed ones through currentTextChanged. These signals are also sent when
    // code sets the text, so the handlers run outside user input too.
    connect(FieldDefaultComboBox, &QComboBox::editTextChanged, this,
            [this] { FieldDefaultComboBoxChange(); });
    connect(FieldCommentEdit, &QLineEdit::textChanged, this, [this] { FieldCommentEditChange(); });
    connect(FieldUnitComboBox, &QComboBox::currentTextChanged, this,
            [this] { FieldUnitComboBoxChange(); });
    connect(FieldTypeSchemaComboBox, &QComboBox::currentTextChanged, this,
            [this] { FieldTypeSchemaComboBoxChange(); });
    connect(FieldTypeNameComboBox, &QComboBox::editTextChanged, this,
            [this] { FieldTypeNameComboBoxChange(); });

    LayoutGridTab(FieldsTab, FieldsToolBar, FieldsGrid, FieldPageControl);
    FieldsPopupMenu = CreateTableGridMenu(FieldsGrid, FieldsToolBar, UIStrings::PgFieldWord());
}

void TOracleDesignTableFrame::CreateIndexesTab()
{
    IndexesTab = AddTab(QStringLiteral("IndexesTab"), UIStrings::PgIndexesTab());
    IndexesToolBar = CreateDesignToolBar(IndexesTab, QStringLiteral("IndexesToolBar"));
    AddIndexBtn = AddGridButton(IndexesToolBar, QStringLiteral("AddIndexBtn"),
                                UIStrings::PgAddPart(UIStrings::PgIndexWord()),
                                MainImages::NewObject, [this] { AddIndexBtnClick(); });
    DeleteIndexBtn = AddGridButton(IndexesToolBar, QStringLiteral("DeleteIndexBtn"),
                                   UIStrings::PgDeletePart(UIStrings::PgIndexWord()),
                                   MainImages::Delete, [this] { DeleteIndexBtnClick(); });
    IndexesGrid = CreateGrid(
        IndexesTab, QStringLiteral("IndexesGrid"),
        {UIStrings::PgNameColumn(), UIStrings::PgFieldsColumn(), UIStrings::PgTypeColumn()});
    // The cell shows a readable list, but EditedInfo takes the columns from Columns in the row's
    // TOracleIndexData. An edit of this cell is saved only if it also reaches that object.
    IndexesGrid->SetChecksListColumn(icFields, true);
    IndexesGrid->ColumnFromGridColumn(icType)->ButtonStyle = cbsPickList;
    // EditedInfo checks the cell against its own list of the same three values. A kind added here
    // alone would be offered to the user and then refused when the SQL is generated.
    IndexesGrid->ColumnFromGridColumn(icType)->PickList = {QString(), QStringLiteral("UNIQUE"),
                                                           QStringLiteral("BITMAP")};
    IndexesGrid->SetColWidths(icFields, 256);
    IndexesGrid->SetColWidths(icType, 96);
    using T = TOracleDesignTableFrame;
    WireTableGrid<T>(this, IndexesGrid,
                     {.RowSelectChanged = &T::IndexesGridRowSelectChanged,
                      .SelectEditor = &T::IndexesGridSelectEditor,
                      .EditorTextChanged = &T::IndexesGridEditorTextChanged,
                      .SelectCell = &T::IndexesGridSelectCell});

    IndexPageControl = new QTabWidget(IndexesTab);
    IndexPageControl->setObjectName(QStringLiteral("IndexPageControl"));
    IndexPropertiesTab = AddPage(IndexPageControl, QStringLiteral("IndexPropertiesTab"),
                                 UIStrings::PgIndexProperties());
    auto *form = new QFormLayout(IndexPropertiesTab);
    IndexTablespaceComboBox =
        Combo(IndexPropertiesTab, QStringLiteral("IndexTablespaceComboBox"), true);
    IndexParallelDegreeCheckBox =
        NamedCheck(IndexPropertiesTab, QStringLiteral("IndexParallelDegreeCheckBox"),
                   UIStrings::OraParallelDegree());
    IndexParallelDegreeEdit = Degree(IndexPropertiesTab, QStringLiteral("IndexParallelDegreeEdit"));
    // Matches the unchecked box beside it. The toggled signal is not sent for the initial state,
    // so the edit has to be disabled explicitly.
    IndexParallelDegreeEdit->setEnabled(false);
    form->addRow(UIStrings::PgTablespaceLabel(), IndexTablespaceComboBox);
    form->addRow(IndexParallelDegreeCheckBox, IndexParallelDegreeEdit);
    connect(IndexTablespaceComboBox, &QComboBox::editTextChanged, this,
            [this] { IndexTablespaceComboBoxChange(); });
    connect(IndexParallelDegreeCheckBox, &QCheckBox::toggled, this,
            [this] { IndexParallelDegreeCheckBoxChange(); });
    connect(IndexParallelDegreeEdit, &QSpinBox::valueChanged, this,
            [this] { IndexParallelDegreeEditChange(); });
    LayoutGridTab(IndexesTab, IndexesToolBar, IndexesGrid, IndexPageControl);
    IndexesPopupMenu = CreateTableGridMenu(IndexesGrid, IndexesToolBar, UIStrings::PgIndexWord());
}

void TOracleDesignTableFrame::CreateConstraintTabs()
{
    ForeignKeysTab = AddTab(QStringLiteral("ForeignKeysTab"), UIStrings::PgForeignKeysTab());
    ForeignKeysToolBar = CreateDesignToolBar(ForeignKeysTab, QStringLiteral("ForeignKeysToolBar"));
    AddForeignKeyBtn = AddGridButton(ForeignKeysToolBar, QStringLiteral("AddForeignKeyBtn"),
                                     UIStrings::PgAddPart(UIStrings::PgForeignKeyWord()),
                                     MainImages::NewObject, [this] { AddForeignKeyBtnClick(); });
    DeleteForeignKeyBtn = AddGridButton(ForeignKeysToolBar, QStringLiteral("DeleteForeignKeyBtn"),
                                        UIStrings::PgDeletePart(UIStrings::PgForeignKeyWord()),
                                        MainImages::Delete, [this] { DeleteForeignKeyBtnClick(); });
    ForeignKeysGrid = CreateGrid(ForeignKeysTab, QStringLiteral("ForeignKeysGrid"),
                                 {UIStrings::PgNameColumn(), UIStrings::PgFieldsColumn(),
                                  UIStrings::PgRefSchemaColumn(), UIStrings::PgRefTableColumn(),
                                  UIStrings::PgRefFieldsColumn(), UIStrings::PgOnDeleteColumn(),
                                  UIStrings::OraEnabledColumn()});
    ForeignKeysGrid->SetChecksListColumn(kcFields, true);
    ForeignKeysGrid->SetChecksListColumn(kcRefFields, true);
    // The list of schemas is put in by FillPickLists, since it comes from the server; only the
    // list for the delete rule is fixed and follows here.
    for (const int col : {int(kcRefSchema), int(kcRefTable), int(kcOnDelete)})
        ForeignKeysGrid->ColumnFromGridColumn(col)->ButtonStyle = cbsPickList;
    // Blank means that no delete rule is given, in which case Oracle refuses to delete a parent
    // row that still has children. EditedInfo also accepts NO ACTION as cell text, although it is
    // not offered here.
    ForeignKeysGrid->ColumnFromGridColumn(kcOnDelete)->PickList = {
        QString(), QStringLiteral("CASCADE"), QStringLiteral("SET NULL")};
    ForeignKeysGrid->ColumnFromGridColumn(kcEnabled)->ButtonStyle = cbsCheckboxColumn;
    const QList<QPair<int, int>> widths = {{kcFields, 172},   {kcRefSchema, 120},
                                           {kcRefTable, 120}, {kcRefFields, 172},
                                           {kcOnDelete, 96},  {kcEnabled, 60}};
    for (const auto &[col, width] : widths)
        ForeignKeysGrid->SetColWidths(col, width);
    using T = TOracleDesignTableFrame;
    WireTableGrid<T>(this, ForeignKeysGrid,
                     {.SelectEditor = &T::ForeignKeysGridSelectEditor,
                      .EditorTextChanged = &T::ForeignKeysGridEditorTextChanged,
                      .SelectCell = &T::ForeignKeysGridSelectCell});
    LayoutGridTab(ForeignKeysTab, ForeignKeysToolBar, ForeignKeysGrid, nullptr);
    ForeignKeysPopupMenu =
        CreateTableGridMenu(ForeignKeysGrid, ForeignKeysToolBar, UIStrings::PgForeignKeyWord());

    UniquesTab = AddTab(QStringLiteral("UniquesTab"), UIStrings::PgUniquesTab());
    UniquesToolBar = CreateDesignToolBar(UniquesTab, QStringLiteral("UniquesToolBar"));
    AddUniqueBtn = AddGridButton(UniquesToolBar, QStringLiteral("AddUniqueBtn"),
                                 UIStrings::PgAddPart(UIStrings::PgUniqueWord()),
                                 MainImages::NewObject, [this] { AddUniqueBtnClick(); });
    DeleteUniqueBtn = AddGridButton(UniquesToolBar, QStringLiteral("DeleteUniqueBtn"),
                                    UIStrings::PgDeletePart(UIStrings::PgUniqueWord()),
                                    MainImages::Delete, [this] { DeleteUniqueBtnClick(); });
    UniquesGrid = CreateGrid(
        UniquesTab, QStringLiteral("UniquesGrid"),
        {UIStrings::PgNameColumn(), UIStrings::PgFieldsColumn(), UIStrings::OraEnableColumn()});
    // As with indexes, the cell is the display of a column list whose saved form is Columns in the
    // row's TOracleUniqueData.
    UniquesGrid->SetChecksListColumn(ucFields, true);
    UniquesGrid->ColumnFromGridColumn(ucEnable)->ButtonStyle = cbsCheckboxColumn;
    UniquesGrid->SetColWidths(ucFields, 256);
    UniquesGrid->SetColWidths(ucEnable, 60);
    WireTableGrid<T>(this, UniquesGrid,
                     {.EditorTextChanged = &T::UniquesGridEditorTextChanged,
                      .SelectCell = &T::UniquesGridSelectCell});
    LayoutGridTab(UniquesTab, UniquesToolBar, UniquesGrid, nullptr);
    UniquesPopupMenu = CreateTableGridMenu(UniquesGrid, UniquesToolBar, UIStrings::PgUniqueWord());
    AddGridPart(UniquesGrid, DeleteUniqueBtn);

    ChecksTab = AddTab(QStringLiteral("ChecksTab"), UIStrings::PgChecksTab());
    ChecksToolBar = CreateDesignToolBar(ChecksTab, QStringLiteral("ChecksToolBar"));
    AddCheckBtn = AddGridButton(ChecksToolBar, QStringLiteral("AddCheckBtn"),
                                UIStrings::PgAddPart(UIStrings::PgCheckWord()),
                                MainImages::NewObject, [this] { AddCheckBtnClick(); });
    DeleteCheckBtn = AddGridButton(ChecksToolBar, QStringLiteral("DeleteCheckBtn"),
                                   UIStrings::PgDeletePart(UIStrings::PgCheckWord()),
                                   MainImages::Delete, [this] { DeleteCheckBtnClick(); });
    // A check is held completely by its three cells; its row data contributes nothing but the name
    // it was loaded under. That is why this grid needs no WireTableGrid call to keep a data object
    // in step with the cells.
    ChecksGrid = CreateGrid(
        ChecksTab, QStringLiteral("ChecksGrid"),
        {UIStrings::PgNameColumn(), UIStrings::PgCheckColumn(), UIStrings::OraEnabledColumn()});
    ChecksGrid->ColumnFromGridColumn(ccEnabled)->ButtonStyle = cbsCheckboxColumn;
    ChecksGrid->SetColWidths(ccCheck, 384);
    ChecksGrid->SetColWidths(ccEnabled, 60);
    LayoutGridTab(ChecksTab, ChecksToolBar, ChecksGrid, nullptr);
    ChecksPopupMenu = CreateTableGridMenu(ChecksGrid, ChecksToolBar, UIStrings::PgCheckWord());
    AddGridPart(ChecksGrid, DeleteCheckBtn);
}

// These controls describe the table as a whole, so their values live in the widgets themselves and
// EditedInfo reads them directly, with no row data in between.
void TOracleDesignTableFrame::CreateOptionsTabs()
{
    OptionsTab = AddTab(QStringLiteral("OptionsTab"), UIStrings::PgOptionsTab());
    auto *form = new QFormLayout(OptionsTab);
    TablespaceComboBox = Combo(OptionsTab, QStringLiteral("TablespaceComboBox"), true);
    LoggingLabel =
        NamedLabel(OptionsTab, QStringLiteral("LoggingLabel"), UIStrings::OraLoggingLabel());
    LoggingComboBox = Combo(OptionsTab, QStringLiteral("LoggingComboBox"), false,
                            {QString(), QStringLiteral("LOGGING"), QStringLiteral("NOLOGGING")});
    CompressLabel =
        NamedLabel(OptionsTab, QStringLiteral("CompressLabel"), UIStrings::OraCompressLabel());
    CompressComboBox = Combo(OptionsTab, QStringLiteral("CompressComboBox"), false,
                             {QString(), QStringLiteral("COMPRESS"), QStringLiteral("NOCOMPRESS")});
    CacheComboBox = Combo(OptionsTab, QStringLiteral("CacheComboBox"), false,
                          {QString(), QStringLiteral("CACHE"), QStringLiteral("NOCACHE")});
    ParallelDegreeCheckBox = NamedCheck(OptionsTab, QStringLiteral("ParallelDegreeCheckBox"),
                                        UIStrings::OraParallelDegree());
    ParallelDegreeEdit = Degree(OptionsTab, QStringLiteral("ParallelDegreeEdit"));
    ParallelDegreeEdit->setEnabled(false);
    RowMovementCheckBox =
        NamedCheck(OptionsTab, QStringLiteral("RowMovementCheckBox"), UIStrings::OraRowMovement());
    TemporaryCheckBox =
        NamedCheck(OptionsTab, QStringLiteral("TemporaryCheckBox"), UIStrings::OraTemporary());
    PrimaryKeyNameEdit = new QLineEdit(OptionsTab);
    PrimaryKeyNameEdit->setObjectName(QStringLiteral("PrimaryKeyNameEdit"));
    form->addRow(UIStrings::PgTablespaceLabel(), TablespaceComboBox);
    form->addRow(LoggingLabel, LoggingComboBox);
    form->addRow(CompressLabel, CompressComboBox);
    form->addRow(UIStrings::OraCacheLabel(), CacheComboBox);
    form->addRow(ParallelDegreeCheckBox, ParallelDegreeEdit);
    form->addRow(RowMovementCheckBox);
    form->addRow(TemporaryCheckBox);
    form->addRow(UIStrings::PgPrimaryKeyNameLabel(), PrimaryKeyNameEdit);
    // TablespaceComboBoxChange does nothing but report a change, so it serves the other options as
    // well. The parallel and temporary boxes have handlers of their own because they also enable
    // or disable neighbouring controls.
    connect(TablespaceComboBox, &QComboBox::editTextChanged, this,
            [this] { TablespaceComboBoxChange(); });
    for (QComboBox *box : {LoggingComboBox, CompressComboBox, CacheComboBox})
        connect(box, &QComboBox::currentIndexChanged, this, [this] { TablespaceComboBoxChange(); });
    connect(ParallelDegreeCheckBox, &QCheckBox::toggled, this,
            [this] { ParallelDegreeCheckBoxChange(); });
    connect(ParallelDegreeEdit, &QSpinBox::valueChanged, this,
            [this] { TablespaceComboBoxChange(); });
    connect(RowMovementCheckBox, &QCheckBox::toggled, this, [this] { TablespaceComboBoxChange(); });
    connect(TemporaryCheckBox, &QCheckBox::toggled, this, [this] {
        TemporaryCheckBoxChange();
        // A new table is saved with whatever it is set to: the preview must follow it.
        TablespaceComboBoxChange();
    });
    connect(PrimaryKeyNameEdit, &QLineEdit::textChanged, this,
            [this] { TablespaceComboBoxChange(); });

    ComFrm = AddCommentTab(UIStrings::PgCommentTab(), QStringLiteral("ComFrm"));
    // Grants are read from the frame when the page asks whether it is modified.
    AddSecurityTab(UIStrings::PgSecurityTab(), TablePrivilegeItems(), false);
    // The call returns the frame and not the tab around it, so the page is asked for separately,
    // and only once the tab has been added.
    SQLPreviewFrame = AddPreviewTab(QStringLiteral("SQLPreviewTab"), UIStrings::PgSQLPreviewTab(),
                                    QStringLiteral("SQLPreviewFrame"), OracleDialect);
    SQLPreviewTab = PreviewPage();
}

void TOracleDesignTableFrame::SetIsNew(bool Value)
{
    TDesignTableFrame::SetIsNew(Value);
    // Whether a table is temporary is fixed when it is created.
    TemporaryCheckBox->setEnabled(Value);
}

// Refills the lists whose contents come from the server. One query object serves the schemas, the
// tablespaces and the grantees in turn, so the names of each listing are copied out before the
// next one is started. Without a query the method throws, and nothing has been changed by then.
void TOracleDesignTableFrame::FillPickLists()
{
    TBaseQuery *query = GetBaseQuery();
    if (!query)
        throw Exception(UIStrings::NoConnectionToSave());
    query->ListSchemas(false, QString());
    // The braces make a list with one blank entry, to which the names are appended: schemas HR and
    // SCOTT give a blank, HR, SCOTT. The blank lets the user leave the schema open.
    const QStringList schemas = QStringList{QString()} + ListedNames(query);
    FieldTypeSchemaComboBox->clear();
    FieldTypeSchemaComboBox->addItems(schemas);
    ForeignKeysGrid->ColumnFromGridColumn(kcRefSchema)->PickList = schemas;
    query->ListTablespaces();
    const QStringList tablespaces = QStringList{QString()} + ListedNames(query);
    // Clearing also wipes the current text, in editable boxes as well. A tablespace shown before
    // this point would be lost, so the definition has to be loaded after the lists are filled.
    for (QComboBox *box : {TablespaceComboBox, IndexTablespaceComboBox}) {
        box->clear();
        box->addItems(tablespaces);
    }
    const QString current = Connection ? Connection->CurrentSchema() : QString();
    for (TPrivilegesFrame *frame : {TablePrivilegesFrame, FieldPrivilegesFrame})
        FillOracleGrantees(query, frame, current);
}

// Passes OpenObject its work in three parts: filling the lists, resetting to an empty table, and
// loading the existing one. If the base class cannot open, none of them is handed over.
bool TOracleDesignTableFrame::Open()
{
    if (!TDesignTableFrame::Open())
        return false;
    return OpenObject([this] { FillPickLists(); },
                      [this] {
                          // LoadedInfo must not keep the columns of an earlier table, since
                          // EditedInfo looks up the loaded default of a row in it by index.
                          ClearOracleTableInfo(LoadedInfo);
                          TemporaryCheckBox->setChecked(false);
                          UpdateFieldProperties(QString(), false);
                      },
                      [this] { return LoadDefinition(); });
}

// The method returns no value, so an exception is its way of telling the caller that the reload
// failed.
void TOracleDesignTableFrame::ReloadObject()
{
    // The load has shown its error.
    if (!LoadDefinition())
        throw EAbort();
}

// Reads the table into LoadedInfo and rebuilds the page from it. Ready stays false while the
// controls are being set, because setting them sends the same signals as user edits. Both returns
// set Ready again and match BeginWait with EndWait, and an added early return has to do likewise.
// When the read fails, the grids and option controls are left as they were.
bool TOracleDesignTableFrame::LoadDefinition()
{
    Ready = false;
    BeginWait();
    // These remembered positions belong to the contents about to be replaced. The value -1 matches
    // no list index and no row, so nothing is taken for already handled after the load.
    RefSchemaIndex = RefTableIndex = TypeSchemaIndex = -1;
    FRefEditRow = -1;
    if (!LoadOracleTableInfo(Connection, Schema, GetObjectName(), LoadedInfo)) {
        EndWait();
        Ready = true;
        return false;
    }
    const TOracleTableInfo &info = LoadedInfo;
    SetComboText(TablespaceComboBox, info.Tablespace);
    TemporaryCheckBox->setChecked(info.Temporary);
    // Called directly because setChecked sends toggled only on a change: loading a second
    // temporary table after a first would otherwise not run it. The parallel box below is treated
    // the same way for the same reason.
    TemporaryCheckBoxChange();
    SetComboText(LoggingComboBox, info.Logging);
    SetComboText(CompressComboBox, info.Compress);
    SetComboText(CacheComboBox, info.Cache);
    PrimaryKeyNameEdit->setText(info.PrimaryKeyName);
    ParallelDegreeCheckBox->setChecked(info.Parallel);
    ParallelDegreeCheckBoxChange();
    // The degree arrives as text: 8 sets the box to 8, and a number below 1 is raised to the
    // minimum of the box. For a table that is not parallel the edit keeps its old number, which is
    // harmless because EditedInfo reads it only when the box is ticked.
    if (info.Parallel)
        ParallelDegreeEdit->setValue(qMax(1, TextToInt(info.ParallelDegree)));
    RowMovementCheckBox->setChecked(info.RowMovement);
    ComFrm->CommentEdit->setPlainText(info.Comment);

    // The grids are emptied before new row counts are set, so that cells and row data of the
    // previous contents are not carried into the new rows.
    for (TMStringGrid *grid : Grids())
        grid->ClearRows();

    // The extra row is the title row, so entry i of the list sits in row i + 1. Three columns give
    // a row count of 4, with data in rows 1 to 3 and OriginalIndex running from 0 to 2.
    FieldsGrid->SetRowCount(1 + info.Fields.size());
    for (int i = 0; i < info.Fields.size(); ++i) {
        const TOracleFieldInfo &f = info.Fields.at(i);
        const int r = i + 1;
        FieldsGrid->SetCells(fcName, r, f.FieldName);
        // For an object type the cell shows just the marker, and the real schema and name go into
        // the data object. A column of type ADDRESS_T from schema HR shows the marker while
        // TypeSchema holds HR and TypeName holds ADDRESS_T.
        FieldsGrid->SetCells(fcType, r, f.IsObjectType ? UIStrings::PgObjectTypes() : f.TypeName);
        FieldsGrid->SetCells(fcLength, r, f.Length);
        FieldsGrid->SetCells(fcDecimals, r, f.Scale);
        FieldsGrid->SetCells(fcAllowNull, r, GridFlag(f.Nullable));
        // The name given here comes back in EditedInfo as LoadedName. After renaming ID to USER_ID
        // in the grid, FieldName is USER_ID and LoadedName still ID, which lets a rename be told
        // from a new column. The object is handed to the grid cell below and not deleted here.
        auto *data = new TOracleFieldData(f.FieldName);
        data->OriginalIndex = i;
        data->DefaultText = DefaultDisplayText(f);
        data->PrimaryKey = f.IsPrimaryKey;
        data->PrimaryKeyPosition = f.PrimaryKeyPosition;
        data->CharUnit = f.CharUnit;
        data->Comment = f.Comment;
        data->Privileges = f.Privileges;
        if (f.IsObjectType) {
            data->TypeSchema = f.TypeSchema;
            data->TypeName = f.TypeName;
        }
        FieldsGrid->SetCellData(fcName, r, data);
    }

    IndexesGrid->SetRowCount(1 + info.Indexes.size());
    for (int i = 0; i < info.Indexes.size(); ++i) {
        const TOracleIndexInfo &x = info.Indexes.at(i);
        const int r = i + 1;
        QStringList columns;
        // Builds the display text: LAST_NAME with the order DESC followed by ID without one
        // becomes "LAST_NAME DESC,ID". It is never parsed back in EditedInfo, which uses
        // data->Columns.
        for (const TOracleIndexFieldInfo &column : x.Columns)
            columns << column.ColumnName +
                           (column.SortOrder.isEmpty() ? QString() : u' ' + column.SortOrder);
        IndexesGrid->SetCells(icName, r, x.IndexName);
        IndexesGrid->SetCells(icFields, r, columns.join(u','));
        IndexesGrid->SetCells(icType, r, x.IndexKind);
        auto *data = new TOracleIndexData(x.IndexName);
        data->Columns = x.Columns;
        data->Tablespace = x.Tablespace;
        data->Parallel = x.Parallel;
        data->ParallelDegree = x.ParallelDegree;
        IndexesGrid->SetCellData(icName, r, data);
    }

    ChecksGrid->SetRowCount(1 + info.Checks.size());
    for (int i = 0; i < info.Checks.size(); ++i) {
        const TOracleCheckInfo &c = info.Checks.at(i);
        ChecksGrid->SetCells(ccName, i + 1, c.ConstraintName);
        ChecksGrid->SetCells(ccCheck, i + 1, c.Condition);
        ChecksGrid->SetCells(ccEnabled, i + 1, GridFlag(c.Enabled));
        ChecksGrid->SetCellData(ccName, i + 1, new TOracleCheckData(c.ConstraintName));
    }

    UniquesGrid->SetRowCount(1 + info.Uniques.size());
    for (int i = 0; i < info.Uniques.size(); ++i) {
        const TOracleUniqueInfo &u = info.Uniques.at(i);
        UniquesGrid->SetCells(ucName, i + 1, u.ConstraintName);
        UniquesGrid->SetCells(ucFields, i + 1, u.Columns.join(u','));
        UniquesGrid->SetCells(ucEnable, i + 1, GridFlag(u.Enabled));
        auto *data = new TOracleUniqueData(u.ConstraintName);
        data->Columns = u.Columns;
        UniquesGrid->SetCellData(ucName, i + 1, data);
    }

    ForeignKeysGrid->SetRowCount(1 + info.ForeignKeys.size());
    for (int i = 0; i < info.ForeignKeys.size(); ++i) {
        const TOracleForeignKeyInfo &k = info.ForeignKeys.at(i);
        const int r = i + 1;
        ForeignKeysGrid->SetCells(kcName, r, k.ConstraintName);
        ForeignKeysGrid->SetCells(kcFields, r, k.Columns.join(u','));
        ForeignKeysGrid->SetCells(kcRefSchema, r, k.RefSchema);
        ForeignKeysGrid->SetCells(kcRefTable, r, k.RefTable);
        ForeignKeysGrid->SetCells(kcRefFields, r, k.RefColumns.join(u','));
        ForeignKeysGrid->SetCells(kcOnDelete, r, k.OnDelete);
        ForeignKeysGrid->SetCells(kcEnabled, r, GridFlag(k.Enabled));
        // The names of both column lists are kept here beside their joined text, because
        // EditedInfo takes Columns and RefColumns from this object and ignores the two cells.
        auto *data = new TOracleForeignKeyData(k.ConstraintName);
        data->Columns = k.Columns;
        data->RefColumns = k.RefColumns;
        ForeignKeysGrid->SetCellData(kcName, r, data);
    }

    // A table that was loaded exists already, so its temporary setting can be shown but not
    // changed. SetIsNew enables the box again for a new table.
    TemporaryCheckBox->setEnabled(false);
    TablePrivilegesFrame->SetUsersPrivileges(info.Privileges);
    Ready = true;
    // Run by hand to bring the property pages under the two grids in line with the rows now
    // selected. This waits until the rows have their data and Ready is true again.
    RunRowSelectChanged(FieldsGrid);
    RunRowSelectChanged(IndexesGrid);
    EndWait();
    return true;
}

// Simulates a selection event for the current row, passing it as both arguments since no move took
// place. The foreign key, unique and check grids have no property page below them, so a call for
// them does nothing.
void TOracleDesignTableFrame::RunRowSelectChanged(TMStringGrid *Grid)
{
    const int row = Grid->Row();
    if (Grid == FieldsGrid)
        FieldsGridRowSelectChanged(row, row);
    else if (Grid == IndexesGrid)
        IndexesGridRowSelectChanged(row, row);
}

// Collects the page into a new description without touching the widgets or LoadedInfo. It can
// throw, because the index kind and the delete rule are checked here, so callers must expect an
// error from it as well as a result. Names and other cell texts are trimmed, so blanks around them
// do not count as part of the value.
TOracleTableInfo TOracleDesignTableFrame::EditedInfo(const QString &Name) const
{
    TOracleTableInfo info;
    ClearOracleTableInfo(info);
    info.SchemaName = Schema;
    info.TableName = Name;
    const auto cell = [](const TMStringGrid *Grid, int Col, int Row) {
        return Grid->Cells(Col, Row).trimmed();
    };
    // Checkbox cells store text, and "1" is the ticked state; blank or other text reads as
    // unticked. The flags that LoadDefinition writes through GridFlag have to follow this form.
    const auto checked = [](const TMStringGrid *Grid, int Col, int Row) {
        return Grid->Cells(Col, Row) == QLatin1String("1");
    };
    // Gives an error text something to point at: the name if there is one, otherwise the row
    // number, so an unnamed entry in the third row is reported as 3.
    const auto rowName = [](const TMStringGrid *Grid, int Row) {
        const QString name = Grid->Cells(1, Row).trimmed();
        return name.isEmpty() ? QString::number(Row) : name;
    };

    for (int r = FieldsGrid->FixedRows(); r < FieldsGrid->RowCount(); ++r) {
        TOracleFieldInfo f;
        f.FieldName = cell(FieldsGrid, fcName, r);
        f.TypeName = cell(FieldsGrid, fcType, r);
        f.Length = cell(FieldsGrid, fcLength, r);
        f.Scale = cell(FieldsGrid, fcDecimals, r);
        f.Nullable = checked(FieldsGrid, fcAllowNull, r);
        const auto *data =
            dynamic_cast<const TOracleFieldData *>(FieldsGrid->GetCellData(fcName, r));
        if (data) {
            // Position is the place in LoadedInfo.Fields, not the current row, so it goes on
            // identifying the loaded column when rows above it are added or deleted.
            f.Position = data->OriginalIndex;
            f.LoadedName = data->Name;
            // The index is used only if it lies inside LoadedInfo.Fields and the row has a loaded
            // name, as at() must not be called out of range. For a new column, or with nothing
            // loaded, the pointer is null and ReadDefault judges the text on its own.
            const TOracleFieldInfo *loaded =
                data->OriginalIndex >= 0 && data->OriginalIndex < LoadedInfo.Fields.size() &&
                        !data->Name.isEmpty()
                    ? &LoadedInfo.Fields.at(data->OriginalIndex)
                    : nullptr;
            ReadDefault(data->DefaultText, loaded, f);
            f.Comment = data->Comment;
            f.CharUnit = data->CharUnit;
            f.IsPrimaryKey = data->PrimaryKey;
            f.PrimaryKeyPosition = data->PrimaryKeyPosition;
            f.Privileges = data->Privileges;
            // Swaps the marker for the real type so that the marker text does not end up as a type
            // name in the SQL. Case is ignored, so the marker is recognised however its letters
            // are written in the cell.
            if (f.TypeName.toUpper() == UIStrings::PgObjectTypes().toUpper()) {
                f.IsObjectType = true;
                f.TypeSchema = data->TypeSchema;
                f.TypeName = data->TypeName;
            }
        }
        info.Fields.append(f);
    }

    for (int r = IndexesGrid->FixedRows(); r < IndexesGrid->RowCount(); ++r) {
        TOracleIndexInfo x;
        x.IndexName = cell(IndexesGrid, icName, r);
        // The message needs the row and the refused text: UNIQ in an unnamed second row is
        // reported with 2 and UNIQ. Throwing here ends the whole collection, so no SQL is made
        // from part of the page.
        x.IndexKind = CheckedChoice(
            cell(IndexesGrid, icType, r), {QString(), "UNIQUE", "BITMAP"},
            UIStrings::OraInvalidIndexType(rowName(IndexesGrid, r), cell(IndexesGrid, icType, r)));
        if (const auto *data =
                dynamic_cast<const TOracleIndexData *>(IndexesGrid->GetCellData(icName, r))) {
            x.Columns = data->Columns;
            x.Tablespace = data->Tablespace;
            x.Parallel = data->Parallel;
            if (x.Parallel)
                x.ParallelDegree = data->ParallelDegree;
            // In Oracle a degree of 1 means serial work, so it is stored as not parallel, and a
            // missing degree likewise. The text 4 stays as it is, while 1 or blank clears both
            // fields and leaves a single form for "not parallel".
            if (x.ParallelDegree.isEmpty() || TextToInt(x.ParallelDegree) < 2) {
                x.Parallel = false;
                x.ParallelDegree.clear();
            }
            x.LoadedName = data->Name;
        }
        info.Indexes.append(x);
    }

    for (int r = ForeignKeysGrid->FixedRows(); r < ForeignKeysGrid->RowCount(); ++r) {
        TOracleForeignKeyInfo k;
        k.ConstraintName = cell(ForeignKeysGrid, kcName, r);
        k.RefSchema = cell(ForeignKeysGrid, kcRefSchema, r);
        k.RefTable = cell(ForeignKeysGrid, kcRefTable, r);
        k.OnDelete = CheckedChoice(
            cell(ForeignKeysGrid, kcOnDelete, r), {QString(), "CASCADE", "SET NULL", "NO ACTION"},
            UIStrings::PgInvalidReferentialAction(rowName(ForeignKeysGrid, r),
                                                  cell(ForeignKeysGrid, kcOnDelete, r)));
        k.Enabled = checked(ForeignKeysGrid, kcEnabled, r);
        if (const auto *data = dynamic_cast<const TOracleForeignKeyData *>(
                ForeignKeysGrid->GetCellData(kcName, r))) {
            // The columns come from the row data and not from the cells. A row without such an
            // object keeps both lists empty and has no loaded name.
            k.Columns = data->Columns;
            k.RefColumns = data->RefColumns;
            k.LoadedName = data->Name;
        }
        info.ForeignKeys.append(k);
    }

    for (int r = ChecksGrid->FixedRows(); r < ChecksGrid->RowCount(); ++r) {
        TOracleCheckInfo c;
        c.ConstraintName = cell(ChecksGrid, ccName, r);
        // Here the cell is the source, since a condition is plain text and is edited directly in
        // the grid.
        c.Condition = cell(ChecksGrid, ccCheck, r);
        c.Enabled = checked(ChecksGrid, ccEnabled, r);
        if (const auto *data =
                dynamic_cast<const TOracleCheckData *>(ChecksGrid->GetCellData(ccName, r)))
            c.LoadedName = data->Name;
        info.Checks.append(c);
    }

    for (int r = UniquesGrid->FixedRows(); r < UniquesGrid->RowCount(); ++r) {
        TOracleUniqueInfo u;
        u.ConstraintName = cell(UniquesGrid, ucName, r);
        u.Enabled = checked(UniquesGrid, ucEnable, r);
        if (const auto *data =
                dynamic_cast<const TOracleUniqueData *>(UniquesGrid->GetCellData(ucName, r))) {
            u.Columns = data->Columns;
            u.LoadedName = data->Name;
        }
        info.Uniques.append(u);
    }

    info.Temporary = TemporaryCheckBox->isChecked();
    info.Tablespace = TablespaceComboBox->currentText().trimmed();
    info.Logging = LoggingComboBox->currentText().trimmed();
    info.Compress = CompressComboBox->currentText().trimmed();
    info.Cache = CacheComboBox->currentText().trimmed();
    info.Parallel = ParallelDegreeCheckBox->isChecked();
    // The same rule as for an index: ticked with 2 in the box gives Parallel and the degree 2,
    // ticked with 1 gives not parallel and an empty degree.
    if (info.Parallel) {
        info.ParallelDegree = QString::number(ParallelDegreeEdit->value());
        if (ParallelDegreeEdit->value() < 2) {
            info.Parallel = false;
            info.ParallelDegree.clear();
        }
    }
    info.RowMovement = RowMovementCheckBox->isChecked();
    info.PrimaryKeyName = PrimaryKeyNameEdit->text().trimmed();
    info.Comment = TrimLeadingBlankLines(ComFrm->CommentEdit->toPlainText());
    info.Privileges = TablePrivilegesFrame->GetUsersPrivileges();
    return info;
}

// A new table is tested first, so IsNew wins when SaveAs is set as well, and the key name typed by
// the user is kept. An invalid cell makes EditedInfo throw, and the error passes through to the
// caller.
QStringList TOracleDesignTableFrame::GenerateSQL(const QString &Name, bool IsNew, bool SaveAs)
{
    TOracleTableInfo info = EditedInfo(Name);
    if (IsNew)
        return GenerateOracleTableCreateSQL(info, 0);
    if (SaveAs) {
        // The copy lives beside the table, whose key already holds that name.
        info.PrimaryKeyName.clear();
        return GenerateOracleTableCreateSQL(info, OracleTableCreateFlags::SameSchemaCopy);
    }
    // The edited description comes first and the loaded one second. Since LoadedInfo is the
    // starting point for the statements, it has to match the table as it was last read.
    return GenerateOracleTableSQL(info, LoadedInfo);
}

void TOracleDesignTableFrame::TablespaceComboBoxChange()
{
    Changed();
}

// Also called from LoadDefinition to set the edit after a load, when Ready is still false, so not
// every call stems from the user.
void TOracleDesignTableFrame::ParallelDegreeCheckBoxChange()
{
    ParallelDegreeEdit->setEnabled(ParallelDegreeCheckBox->isChecked());
    Changed();
}

// Logging and compression are offered for permanent tables only. Disabling leaves the chosen texts
// in place, and EditedInfo still reads them. Changed is not called here, because the constructor
// and the load use this method just to set the controls; the toggled handler reports the change
// itself.
void TOracleDesignTableFrame::TemporaryCheckBoxChange()
{
    const bool permanent = !TemporaryCheckBox->isChecked();
    // The element type is spelled out because labels and combo boxes are different classes, and a
    // plain brace list of them would not compile.
    for (QWidget *control : std::initializer_list<QWidget *>{LoggingLabel, LoggingComboBox,
                                                             CompressLabel, CompressComboBox})
        control->setEnabled(permanent);
}

void TOracleDesignTableFrame::UpdateCommandStates()
{
    // The base class goes first so that the two settings below have the last word on Save and Save
    // As.
    TDesignTableFrame::UpdateCommandStates();
    SaveBtn->defaultAction()->setEnabled(GetModified());
    // A copy needs an existing table to start from; a new one has to be saved first.
    SaveAsBtn->defaultAction()->setEnabled(!GetIsNew());
}
