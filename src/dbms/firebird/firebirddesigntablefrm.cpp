/*
 * Builds the Firebird table designer, loads a table into its grids and turns the grids back into a
 * table description for the SQL generators. What a cell cannot show hangs as a data object on the
 * name cell of its row: the loaded name, the index in LoadedInfo, field lists and field
 * properties. LoadTable writes these objects and EditedInfo reads them, so the two must be changed
 * together. FillPickLists needs a connection and is handed to OpenObject along with the load.
 * GenerateSQL compares the result of EditedInfo with LoadedInfo, or writes a full create script
 * for a new table or a copy.
 */
#include "dbms/firebird/firebirddesigntablefrm.h"

#include "controls/MListView.h"
#include "controls/MSynEdit.h"
#include "controls/imagelist.h"
#include "core/basequery.h"
#include "core/commonfuncs.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "dbms/firebird/firebirdddlhelpers.h"
#include "dbms/firebird/firebirdddltext.h"
#include "dbms/firebird/firebirdtablerowdata.h"
#include "dbms/firebird/firebirdtablesql.h"
#include "platform/exception.h"
#include "resources/uistrings.h"
#include "resources/uistringsextra.h"
#include "shell/designer/combotext.h"
#include "shell/designer/commentfrm.h"
#include "shell/designer/designgridparts.h"
#include "shell/designer/privilegesfrm.h"
#include "shell/designer/sqlpreviewfrm.h"
#include "shell/mainimages.h"
#include "shell/pages/designtablepage.h"
#include "shell/pages/pageframes.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// Pairs the table page with this frame for Firebird during static initialization; no other code in
// here refers to it.
static const TPageFrameRegistration<TDesignTablePage, TFirebirdDesignTableFrame>
    Registration(DatabaseKind::Firebird);

namespace
{

// KeyImage belongs to the list made for the fixed column of the fields grid, PrimaryKeyImage to
// the images of the toolbar buttons, so one cannot stand in for the other.
constexpr int KeyImage = 21;
constexpr int PrimaryKeyImage = 33;
constexpr int GranteeImage = 28;
// The Firebird highlighter of the preview.
constexpr int FirebirdDialect = 1;

// Each entry pairs a caption with the SQL word of the privilege. The list is built at the first
// call and shared by later ones.
const TPrivilegeItems &TablePrivilegeItems()
{
    static const TPrivilegeItems items = {
        {UIStrings::InsertPrivilege(), QStringLiteral("INSERT")},
        {UIStrings::SelectPrivilege(), QStringLiteral("SELECT")},
        {UIStrings::UpdatePrivilege(), QStringLiteral("UPDATE")},
        {UIStrings::DeletePrivilege(), QStringLiteral("DELETE")},
        {UIStrings::ReferencesPrivilege(), QStringLiteral("REFERENCES")}};
    return items;
}

// Firebird grants only these two on single columns, so the list is shorter than the one for
// tables.
const TPrivilegeItems &ColumnPrivilegeItems()
{
    static const TPrivilegeItems items = {
        {UIStrings::UpdatePrivilege(), QStringLiteral("UPDATE")},
        {UIStrings::ReferencesPrivilege(), QStringLiteral("REFERENCES")}};
    return items;
}

// The items are added before the caller connects any signal, so filling the box runs no handler.
// Text typed into an editable box is not added to its list.
QComboBox *Combo(QWidget *Parent, const QString &Name, bool Editable, const QStringList &Items)
{
    auto *box = new QComboBox(Parent);
    box->setObjectName(Name);
    box->setEditable(Editable);
    if (Editable)
        box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(Items);
    return box;
}

// A size typed or pasted into the grid reaches DDL only as a whole number.
QString CheckedSize(const QString &Text, const QString &Field, bool Decimals)
{
    // An empty size is allowed and means that none was given. "10" passes, while "-1", "1.5" or
    // "10)" raise an error that names the field. This keeps any other text out of the type in the
    // statement.
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    if (!Text.isEmpty() && !digits.match(Text).hasMatch())
        throw Exception(Decimals ? UIStrings::PgInvalidFieldDecimals(Field, Text)
                                 : UIStrings::PgInvalidFieldLength(Field, Text));
    return Text;
}

// The loaded item a grid row came from; null for a row added in the designer.
template <typename Items> const auto *LoadedAt(const Items &Loaded, int Index)
{
    // The pointer leads into Loaded itself, so it must not be kept once that list is changed or
    // loaded anew.
    return Index >= 0 && Index < Loaded.size() ? &Loaded.at(Index) : nullptr;
}

} // namespace

// The order of the Create calls is the order of the tabs. The hooks are set before the first grid
// is made, and the closing calls put the property panels into the state for no selected row.
TFirebirdDesignTableFrame::TFirebirdDesignTableFrame(QWidget *AOwner) : TDesignTableFrame(AOwner)
{
    setObjectName(QStringLiteral("TFirebirdDesignTableFrame"));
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
    CreateOptionsTabs();

    StartIdle();
    // Row -1 with an empty name stands for no field, so the properties start out disabled.
    UpdateFieldProperties(QString(), -1, false);
    SetIndexPropertiesEnabled(false);
    UpdateCommandStates();
}

TFirebirdDesignTableFrame::~TFirebirdDesignTableFrame() = default;

// Toolbar, grid and property pages are made first, then connected, then laid out. The properties
// below the grid belong to the current row and are kept in its data object, not in cells.
void TFirebirdDesignTableFrame::CreateFieldsTab(TImageList *KeyImages)
{
    FieldsTab = AddTab(QStringLiteral("FieldsTab"), UIStrings::PgFieldsTab());
    FieldsToolBar = CreateDesignToolBar(FieldsTab, QStringLiteral("FieldsToolBar"));
    AddFieldBtn = AddGridButton(FieldsToolBar, QStringLiteral("AddFieldBtn"), UIStrings::AddField(),
                                MainImages::NewObject, [this] { AddFieldBtnClick(); });
    InsertFieldBtn =
        AddGridButton(FieldsToolBar, QStringLiteral("InsertFieldBtn"), UIStrings::InsertField(),
                      MainImages::NewObject, [this] { InsertFieldBtnClick(); });
    DeleteFieldBtn =
        AddGridButton(FieldsToolBar, QStringLiteral("DeleteFieldBtn"), UIStrings::DeleteField(),
                      MainImages::Delete, [this] { DeleteFieldBtnClick(); });
    FieldsToolBar->addSeparator();
    MoveUpBtn = AddGridButton(FieldsToolBar, QStringLiteral("MoveUpBtn"), UIStrings::MoveUpButton(),
                              MainImages::ExportData, [this] { MoveUpBtnClick(); });
    MoveDownBtn =
        AddGridButton(FieldsToolBar, QStringLiteral("MoveDownBtn"), UIStrings::MoveDownButton(),
                      MainImages::ImportData, [this] { MoveDownBtnClick(); });
    FieldsToolBar->addSeparator();
    PrimaryKeyBtn =
        AddGridButton(FieldsToolBar, QStringLiteral("PrimaryKeyBtn"), UIStrings::PrimaryKey(),
                      PrimaryKeyImage, [this] { PrimaryKeyBtnClick(); });
    // Checkable, so the button can show a state and not only take a click.
    PrimaryKeyBtn->defaultAction()->setCheckable(true);

    FieldsGrid = CreateTableGrid(FieldsTab, QStringLiteral("FieldsGrid"),
                                 {UIStrings::NameColumn(), UIStrings::TypeColumn(),
                                  UIStrings::LengthColumn(), UIStrings::DecimalsColumn(),
                                  UIStrings::AllowNullColumn()});
    // Adds dragging of rows to the options the grid already has. The order matters because
    // EditedInfo reads the fields from top to bottom.
    FieldsGrid->SetOptions(FieldsGrid->Options() | goRowMoving);
    FieldsGrid->ColumnFromGridColumn(fcType)->ButtonStyle = cbsPickList;
    FieldsGrid->ColumnFromGridColumn(fcType)->DropDownRows = 16;
    // EditedInfo takes the text of the cell as the data type, so the entries are spelt as in DDL.
    FieldsGrid->ColumnFromGridColumn(fcType)->PickList = {QStringLiteral("SMALLINT"),
                                                          QStringLiteral("INTEGER"),
                                                          QStringLiteral("BIGINT"),
                                                          QStringLiteral("FLOAT"),
                                                          QStringLiteral("DOUBLE PRECISION"),
                                                          QStringLiteral("NUMERIC"),
                                                          QStringLiteral("DECIMAL"),
                                                          QStringLiteral("DATE"),
                                                          QStringLiteral("TIME"),
                                                          QStringLiteral("TIMESTAMP"),
                                                          QStringLiteral("CHAR"),
                                                          QStringLiteral("VARCHAR"),
                                                          QStringLiteral("BLOB"),
                                                          QStringLiteral("BOOLEAN")};
    FieldsGrid->ColumnFromGridColumn(fcAllowNull)->ButtonStyle = cbsCheckboxColumn;
    FieldsGrid->SetColWidths(fcName, 160);
    FieldsGrid->SetColWidths(fcType, 160);
    FieldsGrid->SetFixedColsImageList(KeyImages);
    using T = TFirebirdDesignTableFrame;
    // Only the events named here are handled. Designated initializers must keep the order in which
    // the members are declared, so a new handler has to go in its proper place.
    WireTableGrid<T>(this, FieldsGrid,
                     {.RowSelectChanged = &T::FieldsGridRowSelectChanged,
                      .SelectEditor = &T::FieldsGridSelectEditor,
                      .EditorTextChanged = &T::FieldsGridEditorTextChanged,
                      .FixedCellClick = &T::FieldsGridFixedCellClick,
                      .GetFixedColImage = &T::FieldsGridGetFixedColImage,
                      .ColRowExchanged = &T::FieldsGridColRowExchanged,
                      .ColRowMoved = &T::FieldsGridColRowMoved});

    FieldPropertiesPageControl = new QTabWidget(FieldsTab);
    FieldPropertiesPageControl->setObjectName(QStringLiteral("FieldPropertiesPageControl"));
    FieldPropertiesTab = AddPage(FieldPropertiesPageControl, QStringLiteral("FieldPropertiesTab"),
                                 UIStrings::PgFieldProperties());
    auto *form = new QFormLayout(FieldPropertiesTab);
    form->setObjectName(QStringLiteral("FieldPropertiesLayout"));
    FieldSubTypeLabel = NamedLabel(FieldPropertiesTab, QStringLiteral("FieldSubTypeLabel"),
                                   UIStrings::FbSubtypeLabel());
    // Not editable; the empty first entry stands for no subtype.
    FieldSubTypeComboBox = Combo(FieldPropertiesTab, QStringLiteral("FieldSubTypeComboBox"), false,
                                 {QString(), QStringLiteral("BINARY"), QStringLiteral("TEXT")});
    FieldComputedByLabel = NamedLabel(FieldPropertiesTab, QStringLiteral("FieldComputedByLabel"),
                                      UIStrings::FbComputedByLabel());
    FieldComputedByEdit = NamedEdit(FieldPropertiesTab, QStringLiteral("FieldComputedByEdit"));
    FieldDefaultLabel = NamedLabel(FieldPropertiesTab, QStringLiteral("FieldDefaultLabel"),
                                   UIStrings::DefaultLabel());
    // The two captions have a meaning of their own: EditedInfo recognizes them and turns them into
    // the default NULL and the empty text. LoadTable writes the second one, so all places must use
    // the same strings.
    FieldDefaultComboBox =
        Combo(FieldPropertiesTab, QStringLiteral("FieldDefaultComboBox"), true,
              {QString(), UIStrings::NullDefault(), UIStrings::EmptyStringDefault()});
    FieldCommentLabel = NamedLabel(FieldPropertiesTab, QStringLiteral("FieldCommentLabel"),
                                   UIStrings::CommentLabel());
    FieldCommentEdit = NamedEdit(FieldPropertiesTab, QStringLiteral("FieldCommentEdit"));
    FieldArrayLabel = NamedLabel(FieldPropertiesTab, QStringLiteral("FieldArrayLabel"),
                                 UIStrings::FbArrayLabel());
    FieldArrayEdit = NamedEdit(FieldPropertiesTab, QStringLiteral("FieldArrayEdit"));
    FieldCharacterSetLabel = NamedLabel(
        FieldPropertiesTab, QStringLiteral("FieldCharacterSetLabel"), UIStrings::FbCharsetLabel());
    // Left empty here, as the names come from the server; FillPickLists adds them once there is a
    // connection.
    FieldCharacterSetComboBox =
        Combo(FieldPropertiesTab, QStringLiteral("FieldCharacterSetComboBox"), false, {});
    FieldCollationLabel = NamedLabel(FieldPropertiesTab, QStringLiteral("FieldCollationLabel"),
                                     UIStrings::FbCollationLabel());
    // FillPickLists only empties this box and keeps the known collations in CollationList.
    FieldCollationComboBox =
        Combo(FieldPropertiesTab, QStringLiteral("FieldCollationComboBox"), false, {});
    form->addRow(FieldSubTypeLabel, FieldSubTypeComboBox);
    form->addRow(FieldComputedByLabel, FieldComputedByEdit);
    form->addRow(FieldDefaultLabel, FieldDefaultComboBox);
    form->addRow(FieldCommentLabel, FieldCommentEdit);
    form->addRow(FieldArrayLabel, FieldArrayEdit);
    form->addRow(FieldCharacterSetLabel, FieldCharacterSetComboBox);
    form->addRow(FieldCollationLabel, FieldCollationComboBox);

    FieldPrivilegesTab =
        AddFieldPrivilegesTab(FieldPropertiesPageControl, QStringLiteral("FieldPrivilegesTab"),
                              ColumnPrivilegeItems(), [this] { FieldPrivilegesChange(); });

    // Connected after the boxes got their fixed entries, so these do not run the handlers.
    connect(FieldSubTypeComboBox, &QComboBox::currentIndexChanged, this,
            [this] { FieldSubTypeComboBoxChange(); });
    connect(FieldDefaultComboBox, &QComboBox::editTextChanged, this,
            [this] { FieldDefaultComboBoxChange(); });
    connect(FieldCommentEdit, &QLineEdit::textChanged, this, [this] { FieldCommentEditChange(); });
    connect(FieldArrayEdit, &QLineEdit::textChanged, this, [this] { FieldArrayEditChange(); });
    connect(FieldComputedByEdit, &QLineEdit::textChanged, this,
            [this] { FieldComputedByEditChange(); });
    // This signal also comes when FillPickLists refills the box, so the handler must expect calls
    // that are no choice of the user's.
    connect(FieldCharacterSetComboBox, &QComboBox::currentIndexChanged, this,
            [this] { FieldCharacterSetComboBoxChange(); });
    connect(FieldCollationComboBox, &QComboBox::currentIndexChanged, this,
            [this] { FieldCollationComboBoxChange(); });

    LayoutGridTab(FieldsTab, FieldsToolBar, FieldsGrid, FieldPropertiesPageControl);
    FieldsPopupMenu = CreateTableGridMenu(FieldsGrid, FieldsToolBar, UIStrings::FieldPart());
}

// Like the fields tab, with a grid above and a property page below. The comment of an index is
// edited on that page because the grid has no column for it.
void TFirebirdDesignTableFrame::CreateIndexesTab()
{
    IndexesTab = AddTab(QStringLiteral("IndexesTab"), UIStrings::PgIndexesTab());
    IndexesToolBar = CreateDesignToolBar(IndexesTab, QStringLiteral("IndexesToolBar"));
    AddIndexBtn =
        AddGridButton(IndexesToolBar, QStringLiteral("AddIndexBtn"), UIStrings::AddIndex(),
                      MainImages::NewObject, [this] { AddIndexBtnClick(); });
    DeleteIndexBtn =
        AddGridButton(IndexesToolBar, QStringLiteral("DeleteIndexBtn"), UIStrings::DeleteIndex(),
                      MainImages::Delete, [this] { DeleteIndexBtnClick(); });
    IndexesGrid = CreateTableGrid(IndexesTab, QStringLiteral("IndexesGrid"),
                                  {UIStrings::NameColumn(), UIStrings::FieldsColumn(),
                                   UIStrings::FbExpressionColumn(), UIStrings::PgUniqueColumn(),
                                   UIStrings::FbSortingColumn(), UIStrings::FbActiveColumn()});
    // The cell shows the chosen fields as text, but EditedInfo takes them from the row's data
    // object. Whatever changes the choice must therefore update both.
    IndexesGrid->SetChecksListColumn(icFields, true);
    // A checked cell holds the text "1", which is what EditedInfo tests for.
    IndexesGrid->ColumnFromGridColumn(icUnique)->ButtonStyle = cbsCheckboxColumn;
    IndexesGrid->ColumnFromGridColumn(icActive)->ButtonStyle = cbsCheckboxColumn;
    IndexesGrid->ColumnFromGridColumn(icSorting)->ButtonStyle = cbsPickList;
    // The empty entry leaves the direction unstated.
    IndexesGrid->ColumnFromGridColumn(icSorting)->PickList = {QString(), QStringLiteral("ASC"),
                                                              QStringLiteral("DESC")};
    IndexesGrid->SetColWidths(icName, 160);
    IndexesGrid->SetColWidths(icFields, 200);
    IndexesGrid->SetColWidths(icExpression, 200);
    using T = TFirebirdDesignTableFrame;
    WireTableGrid<T>(this, IndexesGrid,
                     {.RowSelectChanged = &T::IndexesGridRowSelectChanged,
                      .SelectEditor = &T::IndexesGridSelectEditor,
                      .EditorTextChanged = &T::IndexesGridEditorTextChanged,
                      .SetEditText = &T::IndexesGridSetEditText,
                      .SelectCell = &T::IndexesGridSelectCell});

    IndexPropertiesPageControl = new QTabWidget(IndexesTab);
    IndexPropertiesPageControl->setObjectName(QStringLiteral("IndexPropertiesPageControl"));
    IndexPropertiesTab = AddPage(IndexPropertiesPageControl, QStringLiteral("IndexPropertiesTab"),
                                 UIStrings::PgIndexProperties());
    auto *form = new QFormLayout(IndexPropertiesTab);
    IndexCommentEdit = NamedEdit(IndexPropertiesTab, QStringLiteral("IndexCommentEdit"));
    form->addRow(UIStrings::CommentLabel(), IndexCommentEdit);
    connect(IndexCommentEdit, &QLineEdit::textChanged, this, [this] { IndexCommentEditChange(); });
    LayoutGridTab(IndexesTab, IndexesToolBar, IndexesGrid, IndexPropertiesPageControl);
    IndexesPopupMenu = CreateTableGridMenu(IndexesGrid, IndexesToolBar, UIStrings::IndexPart());
}

// Both field columns are lists to tick, one for this table and one for the referenced table; as
// with the indexes, the row's data object holds the real lists.
void TFirebirdDesignTableFrame::CreateForeignKeysTab()
{
    ForeignKeysTab = AddTab(QStringLiteral("ForeignKeysTab"), UIStrings::PgForeignKeysTab());
    ForeignKeysToolBar = CreateDesignToolBar(ForeignKeysTab, QStringLiteral("ForeignKeysToolBar"));
    AddForeignKeyBtn = AddGridButton(ForeignKeysToolBar, QStringLiteral("AddForeignKeyBtn"),
                                     UIStrings::AddForeignKey(), MainImages::NewObject,
                                     [this] { AddForeignKeyBtnClick(); });
    DeleteForeignKeyBtn = AddGridButton(ForeignKeysToolBar, QStringLiteral("DeleteForeignKeyBtn"),
                                        UIStrings::DeleteForeignKey(), MainImages::Delete,
                                        [this] { DeleteForeignKeyBtnClick(); });
    ForeignKeysGrid = CreateTableGrid(ForeignKeysTab, QStringLiteral("ForeignKeysGrid"),
                                      {UIStrings::NameColumn(), UIStrings::FieldsColumn(),
                                       UIStrings::RefTableColumn(), UIStrings::RefFieldsColumn(),
                                       UIStrings::OnDeleteColumn(), UIStrings::OnUpdateColumn()});
    ForeignKeysGrid->SetChecksListColumn(kcFields, true);
    ForeignKeysGrid->SetChecksListColumn(kcRefFields, true);
    // The empty entry means that the key states no action.
    const QStringList actions = {QString(), QStringLiteral("CASCADE"), QStringLiteral("SET NULL"),
                                 QStringLiteral("SET DEFAULT"), QStringLiteral("NO ACTION")};
    // The referenced table becomes a pick list here but gets no entries yet, because FillPickLists
    // has to ask the server for the tables.
    for (const int col : {int(kcRefTable), int(kcOnDelete), int(kcOnUpdate)})
        ForeignKeysGrid->ColumnFromGridColumn(col)->ButtonStyle = cbsPickList;
    ForeignKeysGrid->ColumnFromGridColumn(kcOnDelete)->PickList = actions;
    ForeignKeysGrid->ColumnFromGridColumn(kcOnUpdate)->PickList = actions;
    ForeignKeysGrid->SetColWidths(kcName, 140);
    ForeignKeysGrid->SetColWidths(kcRefTable, 140);
    using T = TFirebirdDesignTableFrame;
    WireTableGrid<T>(this, ForeignKeysGrid,
                     {.SelectEditor = &T::ForeignKeysGridSelectEditor,
                      .EditorTextChanged = &T::ForeignKeysGridEditorTextChanged,
                      .SelectCell = &T::ForeignKeysGridSelectCell});
    // A foreign key has no properties beyond its columns, so no page is passed for the area below
    // the grid.
    LayoutGridTab(ForeignKeysTab, ForeignKeysToolBar, ForeignKeysGrid, nullptr);
    ForeignKeysPopupMenu =
        CreateTableGridMenu(ForeignKeysGrid, ForeignKeysToolBar, UIStrings::ForeignKeyPart());
}

void TFirebirdDesignTableFrame::CreateUniquesTab()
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
                                  {UIStrings::NameColumn(), UIStrings::FieldsColumn()});
    UniquesGrid->SetChecksListColumn(ucFields, true);
    UniquesGrid->SetColWidths(ucName, 160);
    UniquesGrid->SetColWidths(ucFields, 240);
    using T = TFirebirdDesignTableFrame;
    // The names are plain text, so the handlers passed here are just those for edited text and for
    // entering a cell.
    WireTableGrid<T>(this, UniquesGrid,
                     {.EditorTextChanged = &T::UniquesGridEditorTextChanged,
                      .SelectCell = &T::UniquesGridSelectCell});
    LayoutGridTab(UniquesTab, UniquesToolBar, UniquesGrid, nullptr);
    UniquesPopupMenu = CreateTableGridMenu(UniquesGrid, UniquesToolBar, UIStrings::PgUniqueWord());
    AddGridPart(UniquesGrid, DeleteUniqueBtn);
}

// Both columns are plain text that EditedInfo reads straight from the cells, so no grid events are
// wired here.
void TFirebirdDesignTableFrame::CreateChecksTab()
{
    CheckTab = AddTab(QStringLiteral("CheckTab"), UIStrings::PgCheckWord());
    ChecksToolBar = CreateDesignToolBar(CheckTab, QStringLiteral("ChecksToolBar"));
    AddCheckBtn = AddGridButton(ChecksToolBar, QStringLiteral("AddCheckBtn"),
                                UIStrings::PgAddPart(UIStrings::PgCheckWord()),
                                MainImages::NewObject, [this] { AddCheckBtnClick(); });
    DeleteCheckBtn = AddGridButton(ChecksToolBar, QStringLiteral("DeleteCheckBtn"),
                                   UIStrings::PgDeletePart(UIStrings::PgCheckWord()),
                                   MainImages::Delete, [this] { DeleteCheckBtnClick(); });
    ChecksGrid = CreateTableGrid(CheckTab, QStringLiteral("ChecksGrid"),
                                 {UIStrings::NameColumn(), UIStrings::PgCheckColumn()});
    ChecksGrid->SetColWidths(ccName, 160);
    ChecksGrid->SetColWidths(ccCheck, 360);
    LayoutGridTab(CheckTab, ChecksToolBar, ChecksGrid, nullptr);
    ChecksPopupMenu = CreateTableGridMenu(ChecksGrid, ChecksToolBar, UIStrings::PgCheckWord());
    AddGridPart(ChecksGrid, DeleteCheckBtn);
}

void TFirebirdDesignTableFrame::CreateOptionsTabs()
{
    OptionsTab = AddTab(QStringLiteral("OptionsTab"), UIStrings::PgOptionsTab());
    auto *form = new QFormLayout(OptionsTab);
    ExternalFileNameEdit = NamedEdit(OptionsTab, QStringLiteral("ExternalFileNameEdit"));
    PrimaryKeyNameEdit = NamedEdit(OptionsTab, QStringLiteral("PrimaryKeyNameEdit"));
    form->addRow(UIStrings::FbExternalFileLabel(), ExternalFileNameEdit);
    form->addRow(UIStrings::PgPrimaryKeyNameLabel(), PrimaryKeyNameEdit);
    // The external file and the primary key name share one handler, since either edit does no more
    // than mark the table as changed.
    connect(ExternalFileNameEdit, &QLineEdit::textChanged, this,
            [this] { ExternalFileNameEditChange(); });
    connect(PrimaryKeyNameEdit, &QLineEdit::textChanged, this,
            [this] { ExternalFileNameEditChange(); });

    ComFrm = AddCommentTab(UIStrings::PgCommentTab(), QStringLiteral("ComFrm"));
    AddSecurityTab(UIStrings::PgSecurityTab(), TablePrivilegeItems());
    // The preview gets its own dialect number so that the script is highlighted as Firebird SQL.
    PreviewFrame = AddPreviewTab(QStringLiteral("SQLPreviewTab"), UIStrings::PgSQLPreviewTab(),
                                 QStringLiteral("PreviewFrame"), FirebirdDialect);
    SQLPreviewTab = PreviewPage();
}

void TFirebirdDesignTableFrame::ExternalFileNameEditChange()
{
    Changed();
}

// Fetches whatever the widgets offer from the server: character sets, collations, tables, users
// and roles. It must run before a load, so that loaded values find their entries in the boxes and
// the grants their grantees.
void TFirebirdDesignTableFrame::FillPickLists()
{
    TBaseQuery *query = GetBaseQuery();
    // An exception and not a silent return, because the designer cannot offer its choices without
    // a connection.
    if (!query || !Connection)
        throw Exception(UIStrings::NoConnectionToSave());
    try {
        FieldCharacterSetComboBox->clear();
        // The empty first entry lets a field go without a character set of its own.
        QStringList charsets{QString()};
        // Firebird can hand out names padded with blanks from its system tables; they are trimmed
        // here so that they compare equal to the names used elsewhere.
        for (const QString &name : FirebirdCharacterSets(Connection))
            charsets << FirebirdTrimName(name);
        FieldCharacterSetComboBox->addItems(charsets);
        FieldCollationComboBox->clear();
        CollationList.clear();
        for (const QString &entry : FirebirdCollations(Connection)) {
            // Each entry is a pair joined by "=", and both halves are trimmed on their own: "A  =B
            // " is split at 3 and becomes "A=B". Without a "=" the position is -1, and Qt's left
            // and mid then both give the whole text, so "A" becomes "A=A".
            const int at = entry.indexOf(u'=');
            CollationList << FirebirdTrimName(entry.left(at)) + u'=' +
                                 FirebirdTrimName(entry.mid(at + 1));
        }

        // The one query object serves all three lists, so a result still open from earlier use is
        // closed first.
        query->Close();
        query->ListTables(Schema);
        QStringList tables{QString()};
        for (const QString &name : ListedNames(query))
            tables << FirebirdTrimName(name);
        ForeignKeysGrid->ColumnFromGridColumn(kcRefTable)->PickList = tables;

        // Users and roles are collected before the frames are touched, because the table frame and
        // the field frame get the same lists.
        query->ListUsers(QString());
        QStringList names;
        for (const QString &name : ListedNames(query))
            names << FirebirdTrimName(name);
        query->ListRoles();
        QStringList roles;
        for (const QString &name : ListedNames(query))
            roles << FirebirdTrimName(name);
        for (TPrivilegesFrame *frame : {TablePrivilegesFrame, FieldPrivilegesFrame}) {
            frame->AddGrantees(names, true, GranteeImage);
            frame->AddRoles(roles, false);
            // Done after the lists are in, as there is nothing to select before.
            SelectFirstGrantee(frame);
        }
        query->Close();
    } catch (...) {
        // The query is shared with other code of the frame, so it must not stay open when the
        // error goes on to the caller.
        query->Close();
        throw;
    }
}

bool TFirebirdDesignTableFrame::Open()
{
    if (!TDesignTableFrame::Open())
        return false;
    // The three steps fill the lists, reset the page for a table without a stored state, and load
    // an existing one.
    return OpenObject([this] { FillPickLists(); },
                      [this] {
                          // An empty LoadedInfo.Name later tells EditedInfo that there is no
                          // loaded table to take index names from.
                          ClearFirebirdTableInfo(LoadedInfo);
                          UpdateFieldProperties(QString(), -1, false);
                      },
                      [this] { return LoadTable(); });
}

// Passes a failed load on as an exception, as the method has no result.
void TFirebirdDesignTableFrame::ReloadObject()
{
    // The load has shown its error.
    if (!LoadTable())
        throw EAbort();
}

// Copies LoadedInfo into the widgets. Item i of each list goes to grid row i + 1 and gets a data
// object with OriginalIndex i, which leads back to the loaded item even after the row was moved or
// renamed.
bool TFirebirdDesignTableFrame::LoadTable()
{
    // Filling edits and cells sends change signals; with Ready off they are not taken for edits of
    // the user.
    Ready = false;
    BeginWait();
    // What was remembered about the foreign key rows is dropped, since those rows are about to be
    // replaced.
    LastRefTableIndex = -1;
    FRefEditRow = -1;
    FRefFieldsTable.clear();
    if (!LoadFirebirdTableInfo(Connection, GetObjectName(), LoadedInfo)) {
        EndWait();
        return false;
    }
    const TFirebirdTableInfo &info = LoadedInfo;
    ExternalFileNameEdit->setText(info.ExternalFile);
    PrimaryKeyNameEdit->setText(info.PrimaryKeyName);
    ComFrm->CommentEdit->setPlainText(info.Comment);

    // Old rows go first in all grids, so that none of their data objects stays with a row of the
    // new table.
    for (TMStringGrid *grid : Grids())
        grid->ClearRows();

    // Row 0 is the header, so three fields need four rows.
    FieldsGrid->SetRowCount(1 + info.Fields.size());
    for (int i = 0; i < info.Fields.size(); ++i) {
        const TFirebirdFieldInfo &f = info.Fields.at(i);
        const int r = i + 1;
        FieldsGrid->SetCells(fcName, r, f.Name);
        FieldsGrid->SetCells(fcType, r, f.DataType);
        FieldsGrid->SetCells(fcLength, r, f.Length);
        FieldsGrid->SetCells(fcDecimals, r, f.Decimals);
        FieldsGrid->SetCells(fcAllowNull, r, GridFlag(f.AllowNull));
        // The object keeps the loaded name while the cell may be renamed. The difference between
        // the two is how a renamed field is told from a new one.
        auto *data = new TFirebirdFieldData(f.Name);
        data->OriginalIndex = i;
        // A default that is the empty text is shown by its caption, because an empty box already
        // means no default. EditedInfo reverses this.
        if (f.DefaultValue.HasDefault)
            data->Default = f.DefaultValue.Value.isEmpty() ? UIStrings::EmptyStringDefault()
                                                           : f.DefaultValue.Value;
        data->SubType = f.SubType;
        data->PrimaryKey = f.PrimaryKey;
        data->PrimaryKeyPosition = f.PrimaryKeyPosition;
        data->Dimensions = f.Dimensions;
        data->CharacterSet = f.CharacterSet;
        data->Collation = f.Collation;
        data->ComputedBy = f.ComputedBy;
        data->Comment = f.Comment;
        data->Privileges = f.Privileges;
        // Firebird gives a column with a plain type a domain of its own making; only a domain
        // defined by a user is worth remembering here.
        if (IsFirebirdUserDomain(f.FieldSource))
            data->FieldSource = f.FieldSource;
        // EditedInfo looks for the object on the name cell, so it must not be attached to another
        // column.
        FieldsGrid->SetCellData(fcName, r, data);
    }

    IndexesGrid->SetRowCount(1 + info.Indexes.size());
    for (int i = 0; i < info.Indexes.size(); ++i) {
        const TFirebirdIndexInfo &x = info.Indexes.at(i);
        const int r = i + 1;
        QStringList shown;
        TStrArray names;
        // Two lists are built from the same fields: with ID descending and NAME without an order,
        // the cell shows "ID DESC,NAME" while the data object holds just ID and NAME.
        for (const TFirebirdIndexFieldInfo &field : x.Fields) {
            shown << (field.Order.isEmpty() ? field.Name : field.Name + u' ' + field.Order);
            names << field.Name;
        }
        IndexesGrid->SetCells(icName, r, x.Name);
        IndexesGrid->SetCells(icFields, r, shown.join(u','));
        IndexesGrid->SetCells(icExpression, r, x.Expression);
        IndexesGrid->SetCells(icUnique, r, GridFlag(x.Unique));
        IndexesGrid->SetCells(icSorting, r, x.Sorting);
        IndexesGrid->SetCells(icActive, r, GridFlag(x.Active));
        auto *data = new TFirebirdIndexData(x.Name);
        // Kept for the index as for the other rows, although EditedInfo needs only the loaded name
        // and the comment besides the fields.
        data->OriginalIndex = i;
        data->Fields = names;
        data->Comment = x.Comment;
        IndexesGrid->SetCellData(icName, r, data);
    }

    ChecksGrid->SetRowCount(1 + info.Checks.size());
    for (int i = 0; i < info.Checks.size(); ++i) {
        const TFirebirdCheckInfo &c = info.Checks.at(i);
        ChecksGrid->SetCells(ccName, i + 1, c.Name);
        ChecksGrid->SetCells(ccCheck, i + 1, c.Expression);
        auto *data = new TFirebirdCheckData(c.Name);
        // EditedInfo uses this index to find the stored source of the check, which has no column.
        data->OriginalIndex = i;
        ChecksGrid->SetCellData(ccName, i + 1, data);
    }

    UniquesGrid->SetRowCount(1 + info.Uniques.size());
    for (int i = 0; i < info.Uniques.size(); ++i) {
        const TFirebirdUniqueInfo &u = info.Uniques.at(i);
        UniquesGrid->SetCells(ucName, i + 1, u.Name);
        UniquesGrid->SetCells(ucFields, i + 1, u.Fields.join(u','));
        auto *data = new TFirebirdUniqueData(u.Name);
        data->OriginalIndex = i;
        // Kept as a list beside the joined cell text, so the names need not be split at commas
        // again.
        data->Fields = u.Fields;
        UniquesGrid->SetCellData(ucName, i + 1, data);
    }

    ForeignKeysGrid->SetRowCount(1 + info.ForeignKeys.size());
    for (int i = 0; i < info.ForeignKeys.size(); ++i) {
        const TFirebirdForeignKeyInfo &k = info.ForeignKeys.at(i);
        const int r = i + 1;
        ForeignKeysGrid->SetCells(kcName, r, k.Name);
        ForeignKeysGrid->SetCells(kcFields, r, k.Fields.join(u','));
        ForeignKeysGrid->SetCells(kcRefTable, r, k.RefTable);
        ForeignKeysGrid->SetCells(kcRefFields, r, k.RefFields.join(u','));
        ForeignKeysGrid->SetCells(kcOnDelete, r, k.OnDelete);
        ForeignKeysGrid->SetCells(kcOnUpdate, r, k.OnUpdate);
        auto *data = new TFirebirdForeignKeyData(k.Name);
        data->OriginalIndex = i;
        // Both lists come in stored order, and that order pairs each field with its referenced
        // field.
        data->Fields = k.Fields;
        data->RefFields = k.RefFields;
        ForeignKeysGrid->SetCellData(kcName, r, data);
    }

    TablePrivilegesFrame->SetUsersPrivileges(info.Privileges);
    // Switched on before the two calls below, so the row handlers run as they would for a
    // selection made by the user.
    Ready = true;
    // The current row number may be the same as before the load, in which case no event would
    // come; the property panels are therefore brought up to date by hand.
    RunRowSelectChanged(FieldsGrid);
    RunRowSelectChanged(IndexesGrid);
    EndWait();
    return true;
}

// Takes the current row for both arguments, as no move took place. Grids other than fields and
// indexes have no property page and are passed over.
void TFirebirdDesignTableFrame::RunRowSelectChanged(TMStringGrid *Grid)
{
    const int row = Grid->Row();
    if (Grid == FieldsGrid)
        FieldsGridRowSelectChanged(row, row);
    else if (Grid == IndexesGrid)
        IndexesGridRowSelectChanged(row, row);
}

// Gathers the widgets into a new description. Each row also gets the name it was loaded with, so
// the generator can tell renamed, added and dropped items apart. Throws if a length or decimals
// cell is no whole number, so no statement is made from it.
TFirebirdTableInfo TFirebirdDesignTableFrame::EditedInfo(const QString &Name) const
{
    TFirebirdTableInfo info;
    ClearFirebirdTableInfo(info);
    info.Name = Name;
    // Blanks around a typed name or type would otherwise count as a change against the loaded
    // value.
    auto cell = [](const TMStringGrid *Grid, int Col, int Row) {
        return Grid->Cells(Col, Row).trimmed();
    };
    auto checked = [](const TMStringGrid *Grid, int Col, int Row) {
        return Grid->Cells(Col, Row) == QLatin1String("1");
    };

    // Starting at FixedRows skips the header row.
    for (int r = FieldsGrid->FixedRows(); r < FieldsGrid->RowCount(); ++r) {
        TFirebirdFieldInfo f;
        ClearFirebirdFieldInfo(f);
        f.Name = cell(FieldsGrid, fcName, r);
        f.DataType = cell(FieldsGrid, fcType, r);
        f.Length = CheckedSize(cell(FieldsGrid, fcLength, r), f.Name, false);
        f.Decimals = CheckedSize(cell(FieldsGrid, fcDecimals, r), f.Name, true);
        f.AllowNull = checked(FieldsGrid, fcAllowNull, r);
        // Stands in for a row without a data object, so the reads below need no test of their own.
        // It lives as long as this pass of the loop, which is enough since its values are copied.
        TFirebirdFieldData none;
        const auto *data =
            dynamic_cast<const TFirebirdFieldData *>(FieldsGrid->GetCellData(fcName, r));
        if (!data)
            data = &none;
        // The loaded index, not the present row. If the fields A, B and C were loaded and C was
        // dragged to the top, the rows carry 2, 0 and 1, which shows the move.
        f.Position = data->OriginalIndex;
        f.LoadedName = data->Name;
        f.SubType = data->SubType;
        f.PrimaryKey = data->PrimaryKey;
        f.PrimaryKeyPosition = data->PrimaryKeyPosition;
        f.Dimensions = data->Dimensions;
        f.CharacterSet = data->CharacterSet;
        f.Collation = data->Collation;
        f.ComputedBy = data->ComputedBy;
        f.Comment = data->Comment;
        f.Privileges = data->Privileges;
        // The column stays on its domain while its type is the domain's.
        if (!data->FieldSource.isEmpty() && data->OriginalIndex >= 0 &&
            data->OriginalIndex < LoadedInfo.Fields.size()) {
            // The copy gets the domain for the comparison only. Both type texts are made by the
            // same function with the same flag, so a difference comes from what the user edited,
            // and then f does not get the domain.
            TFirebirdFieldInfo typed = f;
            typed.FieldSource = data->FieldSource;
            if (GenerateFirebirdFieldTypeSQL(typed, true) ==
                GenerateFirebirdFieldTypeSQL(LoadedInfo.Fields.at(data->OriginalIndex), true))
                f.FieldSource = data->FieldSource;
        }
        // "NULL" is the default NULL, which the column keeps as a default of its own;
        // "EMPTY STRING" the empty text.
        const QString text = data->Default;
        // NULL is recognized in any case and with blanks around it, so " null " counts too, while
        // the caption of the empty text must match exactly. Other text, such as 0, is passed on
        // unchanged, and an empty box sets no default.
        if (text.trimmed().compare(UIStrings::NullDefault(), Qt::CaseInsensitive) == 0)
            f.DefaultValue = {true, UIStrings::NullDefault()};
        else if (text == UIStrings::EmptyStringDefault())
            f.DefaultValue = {true, QString()};
        else if (!text.isEmpty())
            f.DefaultValue = {true, text};
        info.Fields.append(f);
    }

    for (int r = IndexesGrid->FixedRows(); r < IndexesGrid->RowCount(); ++r) {
        TFirebirdIndexInfo x;
        ClearFirebirdIndexInfo(x);
        x.Name = cell(IndexesGrid, icName, r);
        x.Unique = checked(IndexesGrid, icUnique, r);
        x.Expression = cell(IndexesGrid, icExpression, r);
        x.Active = checked(IndexesGrid, icActive, r);
        x.Sorting = cell(IndexesGrid, icSorting, r);
        // A row without data has no fields and no loaded name, so it is passed on as a new index.
        if (const auto *data =
                dynamic_cast<const TFirebirdIndexData *>(IndexesGrid->GetCellData(icName, r))) {
            // The fields are passed without an order of their own; the direction is given for the
            // whole index by its sorting column.
            for (const QString &field : data->Fields)
                x.Fields.append({field, QString()});
            x.LoadedName = data->Name;
            x.Comment = data->Comment;
        }
        info.Indexes.append(x);
    }

    for (int r = ForeignKeysGrid->FixedRows(); r < ForeignKeysGrid->RowCount(); ++r) {
        TFirebirdForeignKeyInfo k;
        ClearFirebirdForeignKeyInfo(k);
        k.Name = cell(ForeignKeysGrid, kcName, r);
        k.RefTable = cell(ForeignKeysGrid, kcRefTable, r);
        k.OnDelete = cell(ForeignKeysGrid, kcOnDelete, r);
        k.OnUpdate = cell(ForeignKeysGrid, kcOnUpdate, r);
        // The field lists come from the data object; the joined texts in the cells are for display
        // only.
        if (const auto *data = dynamic_cast<const TFirebirdForeignKeyData *>(
                ForeignKeysGrid->GetCellData(kcName, r))) {
            k.Fields = data->Fields;
            k.RefFields = data->RefFields;
            k.LoadedName = data->Name;
            // The name and sorting of the supporting index have no cell, so they are taken from
            // the loaded key, but only while the key keeps its name. Renamed from FK_A to FK_B, it
            // goes without the old index name.
            if (const auto *loaded = LoadedAt(LoadedInfo.ForeignKeys, data->OriginalIndex);
                loaded && loaded->Name == k.Name) {
                k.IndexName = loaded->IndexName;
                k.Sorting = loaded->Sorting;
            }
        }
        info.ForeignKeys.append(k);
    }

    for (int r = ChecksGrid->FixedRows(); r < ChecksGrid->RowCount(); ++r) {
        TFirebirdCheckInfo c;
        ClearFirebirdCheckInfo(c);
        c.Name = cell(ChecksGrid, ccName, r);
        c.Expression = cell(ChecksGrid, ccCheck, r);
        if (const auto *data =
                dynamic_cast<const TFirebirdCheckData *>(ChecksGrid->GetCellData(ccName, r))) {
            c.LoadedName = data->Name;
            // Carried over even for a renamed check, so the generator gets the stored source next
            // to the edited expression.
            if (const auto *loaded = LoadedAt(LoadedInfo.Checks, data->OriginalIndex))
                c.Source = loaded->Source;
        }
        info.Checks.append(c);
    }

    for (int r = UniquesGrid->FixedRows(); r < UniquesGrid->RowCount(); ++r) {
        TFirebirdUniqueInfo u;
        ClearFirebirdUniqueInfo(u);
        u.Name = cell(UniquesGrid, ucName, r);
        if (const auto *data =
                dynamic_cast<const TFirebirdUniqueData *>(UniquesGrid->GetCellData(ucName, r))) {
            u.Fields = data->Fields;
            u.LoadedName = data->Name;
            // The same rule as for foreign keys: index name and sorting stay with a constraint
            // only while its name is unchanged.
            if (const auto *loaded = LoadedAt(LoadedInfo.Uniques, data->OriginalIndex);
                loaded && loaded->Name == u.Name) {
                u.IndexName = loaded->IndexName;
                u.Sorting = loaded->Sorting;
            }
        }
        info.Uniques.append(u);
    }

    info.ExternalFile = ExternalFileNameEdit->text().trimmed();
    info.PrimaryKeyName = PrimaryKeyNameEdit->text().trimmed();
    // For a new table both key names could be empty and so be equal; the test of the loaded table
    // name keeps that from counting as a match.
    if (!LoadedInfo.Name.isEmpty() && info.PrimaryKeyName == LoadedInfo.PrimaryKeyName) {
        info.PrimaryKeyIndexName = LoadedInfo.PrimaryKeyIndexName;
        info.PrimaryKeySorting = LoadedInfo.PrimaryKeySorting;
    }
    info.Comment = TrimLeadingBlankLines(ComFrm->CommentEdit->toPlainText());
    // The loaded grants are passed in along with the request, as the starting point for what the
    // frame returns.
    info.Privileges = TablePrivilegesFrame->GetUsersPrivileges(LoadedInfo.Privileges);
    return info;
}

QStringList TFirebirdDesignTableFrame::GenerateSQL(const QString &Name, bool IsNew, bool SaveAs)
{
    // Comes first because it may throw on a bad size, before any statement has been put together.
    const TFirebirdTableInfo info = EditedInfo(Name);
    if (IsNew)
        return GenerateFirebirdTableCreateSQL(info, 0);
    // A copy is created next to its original, and the flag tells the generator that both live in
    // the same database.
    if (SaveAs)
        return GenerateFirebirdTableCreateSQL(info, FirebirdCopyFlags::SameDatabase);
    // Only this way compares with LoadedInfo, so the generator can limit itself to what differs.
    return GenerateFirebirdTableSQL(info, LoadedInfo);
}

bool TFirebirdDesignTableFrame::PreviewNeedsRefresh() const
{
    // A new table has a script to show even before the first edit, while an unchanged existing one
    // has nothing to preview unless the full script is wanted.
    return PreviewFrame->ShowFull || GetModified() || GetIsNew();
}

void TFirebirdDesignTableFrame::UpdateCommandStates()
{
    // The base class goes first, so the two settings below have the last word on Save and Save As.
    TDesignTableFrame::UpdateCommandStates();
    SaveBtn->defaultAction()->setEnabled(GetModified());
    // A copy can be made from an unchanged table, so the modified flag plays no part here.
    SaveAsBtn->defaultAction()->setEnabled(!GetIsNew());
}
