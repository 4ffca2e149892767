/*
 * Builds the design page of an SQLite table: one grid tab each for fields, indexes, foreign keys,
 * uniques and checks, plus options and an SQL preview. LoadTable reads the definition into
 * LoadedInfo, and FillGrids spreads it over cell texts and a data object attached to each row.
 * Edits change those cells and objects; BuildTableInfo gathers them into a new table info, which
 * GenerateSQL turns into a CREATE script or compares with LoadedInfo. The Ready flag is shared by
 * the handlers: it is off while code fills controls, so that filling them is not taken for an
 * edit.
 */
#include "dbms/sqlite/sqlitedesigntablefrm.h"

#include "controls/MStringGrid.h"
#include "controls/MStringGridEditors.h"
#include "controls/MSynEdit.h"
#include "controls/MToolBar.h"
#include "controls/imagelist.h"
#include "core/basequery.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "dbms/sqlite/sqlitetablesql.h"
#include "platform/dataset/field.h"
#include "platform/exception.h"
#include "resources/uistrings.h"
#include "shell/designer/designgridparts.h"
#include "shell/designer/designgridsheets.h"
#include "shell/designer/sqlpreviewfrm.h"
#include "shell/mainimages.h"
#include "shell/pages/designtablepage.h"
#include "shell/pages/pageframes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

// Registers this frame at program start as the design page for SQLite, so nothing has to construct
// it by name.
static const TPageFrameRegistration<TDesignTablePage, TSQLiteDesignTableFrame>
    Registration(DatabaseKind::SQLite);

// ---- row data ----------------------------------------------------------------------------------

TSQLiteFieldData *TSQLiteFieldData::Clone() const
{
    // A new heap object made by the copy constructor, so the copy starts with the same name, key
    // state and loaded definition as its source.
    return new TSQLiteFieldData(*this);
}

// Gives the names in index order, the form the checks list of the fields column takes in
// SelectCell.
TStrArray TSQLiteIndexData::GetFieldNames() const
{
    TStrArray names;
    for (const TSQLiteIndexFieldInfo &field : Fields)
        names << field.Name;
    return names;
}

// Rebuilds the list from names alone, in the order given. The other two members of an entry start
// empty, also for a column that was in the list before.
void TSQLiteIndexData::SetFieldNames(const TStrArray &Names)
{
    Fields.clear();
    for (const QString &name : Names)
        Fields.append({name, QString(), QString()});
}

TSQLiteIndexData *TSQLiteIndexData::Clone() const
{
    return new TSQLiteIndexData(*this);
}

TSQLiteForeignKeyData *TSQLiteForeignKeyData::Clone() const
{
    return new TSQLiteForeignKeyData(*this);
}

TSQLiteCheckData *TSQLiteCheckData::Clone() const
{
    return new TSQLiteCheckData(*this);
}

// Same shape as the index version: the names in constraint order, used to tick the checks list of
// the uniques grid.
TStrArray TSQLiteUniqueData::GetFieldNames() const
{
    TStrArray names;
    for (const TSQLiteUniqueFieldInfo &field : Fields)
        names << field.Name;
    return names;
}

// Replaces the whole list. An empty Names leaves the constraint without columns.
void TSQLiteUniqueData::SetFieldNames(const TStrArray &Names)
{
    Fields.clear();
    for (const QString &name : Names)
        Fields.append({name, QString(), QString()});
}

TSQLiteUniqueData *TSQLiteUniqueData::Clone() const
{
    return new TSQLiteUniqueData(*this);
}

namespace
{

constexpr int StandardDialect = 0;

// The empty first item stands for no conflict clause. It is also where SelectComboText lands for
// an empty text, so it has to stay in the list.
QStringList ConflictItems()
{
    return {QString(), "ROLLBACK", "ABORT", "FAIL", "IGNORE", "REPLACE"};
}

// The shared sheet helpers under the names this designer uses; its columns are 130 wide.
TMStringGrid *CreateGrid(QWidget *Parent, const QString &Name, const QStringList &Titles)
{
    return CreateSheetGrid(Parent, Name, Titles, 130);
}
constexpr auto ToolButton = &AddSheetButton;
constexpr auto GridTab = &CreateGridSheet;
constexpr auto Checked = &GridCheckedNames;

// The items are a starting set; SelectComboText may add to them later.
QComboBox *ListCombo(QWidget *Parent, const QString &Name, const QStringList &Items)
{
    auto *combo = new QComboBox(Parent);
    combo->setObjectName(Name);
    combo->addItems(Items);
    combo->setMinimumWidth(200);
    return combo;
}

// Selects the item of that text; a text the list does not hold is added so nothing is lost.
void SelectComboText(QComboBox *Combo, const QString &Text)
{
    // MatchFixedString ignores case, so a loaded "nocase" selects the item "NOCASE". A collation
    // such as "MYCOLL" finds nothing and is appended below.
    int at = Combo->findText(Text, Qt::MatchFixedString);
    if (at < 0 && !Text.isEmpty()) {
        Combo->addItem(Text);
        at = Combo->count() - 1;
    }
    // An empty text in a list without an empty item gives -1 here; the first item is then selected
    // instead of leaving the box without a selection.
    Combo->setCurrentIndex(qMax(0, at));
}

// Maps a default to the text of the default box: no default gives an empty text, an empty string
// as default gives the marker text, anything else is shown as it is. BuildTableInfo calls this
// again on the loaded field to see whether the box was edited, so both uses must keep the same
// mapping.
QString DefaultBoxText(const TSQLiteFieldInfo &Field)
{
    if (!Field.DefaultValue.HasDefault)
        return {};
    return Field.DefaultValue.Value.isEmpty() ? UIStrings::EmptyStringDefault()
                                              : Field.DefaultValue.Value;
}

// A properties tab beside a grid, under a splitter.
QTabWidget *PropertiesBelow(QWidget *Sheet, TMStringGrid *Grid, QWidget *&Tab,
                            const QString &TabName, const QString &Caption)
{
    // The splitter takes over the grid and the tab widget. The returned tab widget therefore has
    // the splitter as its parent, which CreateFieldsTab uses to find it.
    auto *splitter = new QSplitter(Qt::Vertical, Sheet);
    splitter->addWidget(Grid);
    auto *pages = new QTabWidget(splitter);
    splitter->addWidget(pages);
    // Extra height goes three parts to the grid and one part to the properties.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    Sheet->layout()->addWidget(splitter);
    Tab = new QWidget;
    Tab->setObjectName(TabName);
    pages->addTab(Tab, Caption);
    // Disabled until a row with data is selected; the row select handlers turn it on.
    Tab->setEnabled(false);
    return pages;
}

} // namespace

// ---- construction ------------------------------------------------------------------------------

TSQLiteDesignTableFrame::TSQLiteDesignTableFrame(QWidget *AOwner) : TDesignTableFrame(AOwner)
{
    setObjectName(QStringLiteral("TSQLiteDesignTableFrame"));
    // Made once for the page, because GenerateSQL writes this suffix into the script and
    // ExecuteSaveScript passes the same one on. Both must agree.
    TemporaryTableSuffix = NewSQLiteTemporarySuffix();
    // Has to exist before CreateFieldsTab, which takes the key button's icon and the grid's image
    // list from it.
    FixedColsImages =
        CreateKeyImages(PrimaryKeyImage, QIcon::fromTheme(QStringLiteral("dialog-password")));

    ParseErrorLabel = new QLabel(this);
    ParseErrorLabel->setObjectName(QStringLiteral("ParseErrorLabel"));
    ParseErrorLabel->setWordWrap(true);
    ParseErrorLabel->setStyleSheet(QStringLiteral("QLabel { color: #a00000; padding: 4px; }"));
    ParseErrorLabel->setVisible(false);
    // Puts the warning just above the tabs. It stays hidden until LoadTable finds a definition
    // that could not be parsed.
    if (auto *box = qobject_cast<QVBoxLayout *>(layout()))
        box->insertWidget(box->indexOf(PageControl), ParseErrorLabel);
    CreateFieldsTab();
    CreateOtherTabs();

    // Runs after all tabs are built, since the calls below touch their controls.
    StartIdle();
    UpdateFieldProperties(false, false);
    UpdateCommandStates();
}

TSQLiteDesignTableFrame::~TSQLiteDesignTableFrame() = default;

// Finds the parts of a grid, adding an entry on first use. The reference points into FGrids, so
// use it before another grid is added: an append may move the entries.
TSQLiteDesignTableFrame::TGridParts &TSQLiteDesignTableFrame::PartsOf(TMStringGrid *Grid)
{
    for (TGridParts &parts : FGrids)
        if (parts.Grid == Grid)
            return parts;
    FGrids.append({Grid});
    return FGrids.last();
}

// Wires up what the grids have in common: menu, keys, paste rules and edit events. Parts.Grid and
// Parts.Bar must be set beforehand, as the menu is built from the bar's buttons. RowSelected may
// be null for a grid without a properties tab.
void TSQLiteDesignTableFrame::SetupGrid(TGridParts &Parts, const QString &Part,
                                        TMStringCellDataClass DataClass,
                                        const std::function<void()> &Delete,
                                        const std::function<void()> &RowSelected)
{
    TMStringGrid *grid = Parts.Grid;
    auto *menu = new QMenu(grid);
    Parts.Menu = menu;
    Parts.Copy = menu->addAction(UIStrings::CopyRowItem(Part));
    Parts.Copy->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
    Parts.Paste = menu->addAction(UIStrings::PasteRowItem(Part));
    Parts.Paste->setShortcut(QKeySequence(QStringLiteral("Ctrl+V")));
    menu->addSeparator();
    Parts.Reset = menu->addAction(UIStrings::ResetRowItem(Part));
    BuildToolBarMenu(menu, Parts.Bar, false);

    // Copying leaves the page unmodified. The menu and the key filter share this closure, so both
    // do the same.
    const auto copy = [grid, DataClass] {
        if (grid->IsDataRowSelected())
            grid->CopyRow(grid->Row(), DataClass, false);
    };
    // Nothing happens when the clipboard holds no row of this kind. After a paste the selected row
    // may show other data, so the properties are refreshed.
    const auto paste = [this, grid, DataClass, RowSelected] {
        if (!grid->CanPasteRows(DataClass))
            return;
        grid->PasteRows(DataClass);
        SetModified(true);
        if (RowSelected)
            RowSelected();
    };
    connect(Parts.Copy, &QAction::triggered, this, copy);
    connect(Parts.Paste, &QAction::triggered, this, paste);
    connect(Parts.Reset, &QAction::triggered, this, [this, grid, RowSelected] {
        if (!ResetSelectedGridRow(grid))
            return;
        // The key marks sit in the row header, which does not follow a change in the row's data by
        // itself and has to be repainted.
        grid->verticalHeader()->viewport()->update();
        SetModified(true);
        if (RowSelected)
            RowSelected();
    });
    // Captures the grid and looks its parts up again on each click; a captured reference could go
    // stale once FGrids grows.
    connect(grid, &QWidget::customContextMenuRequested, this,
            [this, grid, menu, DataClass](const QPoint &Pos) {
                const TGridParts &parts = PartsOf(grid);
                PopupSheetGridMenu(this, grid, menu, parts.Bar, parts.Copy, parts.Paste,
                                   parts.Reset, DataClass, Pos);
            });
    grid->installEventFilter(new TGridKeyFilter(
        grid, [grid, copy, paste, Delete](int &Key, Qt::KeyboardModifiers Shift) {
            RunGridRowKey(grid, Key, Shift, copy, paste, Delete);
        }));
    grid->OnGridBeforePaste = [this, grid](QObject *, QString &Text, TMStringCellData *Data) {
        // A pasted row is a new part; a field gets a free name and a key field joins the end
        // of the key.
        MarkGridRowPasted<TSQLiteFieldData>(FieldsGrid, grid, Data);
        // Fields and indexes are the two kinds that FillGrids gives a Loaded definition. It
        // describes the row copied from, so the pasted row drops it; foreign keys, uniques and
        // checks have none to drop.
        if (auto *field = dynamic_cast<TSQLiteFieldData *>(Data)) {
            Text = PastedRowName(FieldsGrid, Text, CopyNameSuffix());
            field->Loaded = TSQLiteFieldInfo();
        } else if (auto *index = dynamic_cast<TSQLiteIndexData *>(Data)) {
            index->Loaded = TSQLiteIndexInfo();
        }
    };
    // A null std::function must not be wrapped in the handler, since calling it would throw
    // std::bad_function_call.
    if (RowSelected)
        grid->OnRowSelectChanged = [RowSelected](QObject *, int, int) { RowSelected(); };
    // The last argument, which could refuse the selection, is left alone: any cell may be
    // selected.
    grid->OnSelectCell = [this, grid](QObject *, int ACol, int ARow, bool &) {
        SelectCell(grid, ACol, ARow);
    };
    grid->OnEditorTextChanged = [this, grid](QObject *, int ACol, int ARow, const QString &Text) {
        EditorTextChanged(grid, ACol, ARow, Text);
    };
    // QTableWidget emits itemChanged for cells set by code as well as for typed ones, so Changed()
    // also runs while FillGrids works. LoadTable keeps Ready off for that time and Open resets the
    // modified state at the end.
    connect(grid, &QTableWidget::itemChanged, this, [this] { Changed(); });
}

// Builds the fields grid with its properties below. The grid shows name, type, length, decimals
// and nullability; default, collation and the NOT NULL conflict live in the row's data and are
// edited in the boxes.
void TSQLiteDesignTableFrame::CreateFieldsTab()
{
    FieldsTab =
        GridTab(QStringLiteral("FieldsTab"), FieldsToolBar, QStringLiteral("FieldsToolBar"));
    TMToolBar *bar = FieldsToolBar;
    AddFieldSheetButtons(this, bar, FixedColsImages->Icon(PrimaryKeyImage));

    FieldsGrid =
        CreateGrid(FieldsTab, QStringLiteral("FieldsGrid"),
                   {UIStrings::NameColumn(), UIStrings::TypeColumn(), UIStrings::LengthColumn(),
                    UIStrings::DecimalsColumn(), UIStrings::AllowNullColumn()});
    // Rows can be dragged to change the column order. The data object travels with its row, so
    // OriginalIndex still tells which loaded column it was.
    FieldsGrid->SetOptions(FieldsGrid->Options() | goRowMoving);
    FieldsGrid->ColumnFromGridColumn(FieldTypeCol)->ButtonStyle = cbsPickList;
    FieldsGrid->ColumnFromGridColumn(FieldTypeCol)->PickList = {
        "BLOB", "BOOL",    "BOOLEAN", "CHAR", "DATE", "DATETIME",  "DOUBLE", "FLOAT",
        "INT",  "INTEGER", "REAL",    "TEXT", "TIME", "TIMESTAMP", "VARCHAR"};
    FieldsGrid->ColumnFromGridColumn(FieldAllowNullCol)->ButtonStyle = cbsCheckboxColumn;
    FieldsGrid->SetFixedColsImageList(FixedColsImages);
    FieldPageControl =
        PropertiesBelow(FieldsTab, FieldsGrid, FieldPropertiesTab,
                        QStringLiteral("FieldPropertiesTab"), UIStrings::FieldPropertiesTab());
    FieldPageControl->setObjectName(QStringLiteral("FieldPageControl"));
    // The parent is the splitter made in PropertiesBelow.
    FieldsSplitter = qobject_cast<QSplitter *>(FieldPageControl->parentWidget());
    auto *form = new QFormLayout(FieldPropertiesTab);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    // The three items are the special cases: no default, NULL, and the empty string. Any other
    // text typed into the box is the default itself.
    FieldDefaultComboBox =
        ListCombo(FieldPropertiesTab, QStringLiteral("FieldDefaultComboBox"),
                  {QString(), UIStrings::NullDefault(), UIStrings::EmptyStringDefault()});
    FieldDefaultComboBox->setEditable(true);
    // Without NoInsert, pressing Enter would add each typed default to the list and offer it for
    // other fields.
    FieldDefaultComboBox->setInsertPolicy(QComboBox::NoInsert);
    FieldCollationComboBox = ListCombo(FieldPropertiesTab, QStringLiteral("FieldCollationComboBox"),
                                       {QString(), "NOCASE", "RTRIM", "BINARY"});
    FieldNotNullConflictComboBox = ListCombo(
        FieldPropertiesTab, QStringLiteral("FieldNotNullConflictComboBox"), ConflictItems());
    FieldNotNullConflictLabel =
        new QLabel(QStringLiteral("Not Null Conflict:"), FieldPropertiesTab);
    FieldNotNullConflictLabel->setObjectName(QStringLiteral("FieldNotNullConflictLabel"));
    form->addRow(UIStrings::DefaultLabel(), FieldDefaultComboBox);
    form->addRow(UIStrings::CollationLabel(), FieldCollationComboBox);
    form->addRow(FieldNotNullConflictLabel, FieldNotNullConflictComboBox);
    PageControl->addTab(FieldsTab, UIStrings::FieldsTab());

    TGridParts &parts = PartsOf(FieldsGrid);
    parts.Bar = FieldsToolBar;
    SetupGrid(
        parts, UIStrings::FieldPart(), CellDataClass<TSQLiteFieldData>(),
        [this] { DeleteFieldBtnClick(); }, [this] { FieldsGridRowSelectChanged(); });
    FieldsGrid->OnFixedCellClick = [this](QObject *, int ACol, int ARow) {
        FieldsGridFixedCellClick(ACol, ARow);
    };
    // Supplies the key image and the position within the key for the row header.
    FieldsGrid->OnGetFixedColImage = [this](QObject *, int, int ARow, int &Image, int &Number) {
        GridKeyImage<TSQLiteFieldData>(FieldsGrid, ARow, PrimaryKeyImage, Image, Number);
    };
    FieldsGrid->OnColRowMoved = [this](QObject *, bool, int, int) { SetModified(true); };
    FieldsGrid->OnColRowExchanged = [this](QObject *, bool, int, int) { SetModified(true); };
    // Length and decimals take numbers, so their editors get the key filter; editors of the other
    // columns stay as they are.
    FieldsGrid->OnSelectEditor = [](QObject *, int ACol, int, QWidget *&Editor) {
        if (ACol == FieldLengthCol || ACol == FieldDecimalsCol)
            if (auto *edit = qobject_cast<TStringCellEditor *>(Editor))
                edit->OnKeyPress = &TSQLiteDesignTableFrame::NumericEditKeyPress;
    };
    FieldsGrid->OnSetCheckboxState = [this](QObject *, int ACol, int ARow, TCheckBoxState Value) {
        FieldsGrid->SetCells(ACol, ARow,
                             Value == cbChecked ? QStringLiteral("1") : QStringLiteral("0"));
        // The checkbox column here is Allow Null, so unchecked means NOT NULL, and a conflict
        // clause makes sense just then. A change in a row other than the current one must not
        // touch the boxes, which show the current row.
        if (ARow == FieldsGrid->Row() && FieldData(ARow))
            UpdateFieldProperties(Value != cbChecked, true);
    };

    // editTextChanged reports typing as well as a picked item, which an editable box needs. It
    // also fires when ShowFieldProperties fills the box, hence the Ready check in the handler.
    connect(FieldDefaultComboBox, &QComboBox::editTextChanged, this,
            [this] { FieldDefaultComboBoxChange(); });
    connect(FieldCollationComboBox, &QComboBox::currentIndexChanged, this,
            [this] { FieldCollationComboBoxChange(); });
    connect(FieldNotNullConflictComboBox, &QComboBox::currentIndexChanged, this,
            [this] { FieldNotNullConflictComboBoxChange(); });
}

// Builds the remaining tabs on one pattern: tool bar, grid, optional properties, then SetupGrid.
// In each block the Bar is assigned before SetupGrid runs, because the popup menu is derived from
// it.
void TSQLiteDesignTableFrame::CreateOtherTabs()
{
    // "Indexes"
    IndexesTab =
        GridTab(QStringLiteral("IndexesTab"), IndexesToolBar, QStringLiteral("IndexesToolBar"));
    AddIndexBtn = ToolButton(IndexesToolBar, QStringLiteral("AddIndexBtn"), UIStrings::AddIndex(),
                             MainImages::NewObject, this, [this] { AddIndexBtnClick(); });
    DeleteIndexBtn =
        ToolButton(IndexesToolBar, QStringLiteral("DeleteIndexBtn"), UIStrings::DeleteIndex(),
                   MainImages::Delete, this, [this] { DeleteIndexBtnClick(); });
    IndexesGrid = CreateGrid(
        IndexesTab, QStringLiteral("IndexesGrid"),
        {UIStrings::NameColumn(), UIStrings::FieldsColumn(), UIStrings::PgUniqueColumn()});
    // The cell offers a list of fields to tick. SelectCell fills the list and EditorTextChanged
    // reads the ticks back.
    IndexesGrid->SetChecksListColumn(IndexFieldsCol, true);
    IndexesGrid->ColumnFromGridColumn(IndexUniqueCol)->ButtonStyle = cbsCheckboxColumn;
    IndexesTab->layout()->addWidget(IndexesGrid);
    PageControl->addTab(IndexesTab, UIStrings::IndexesTab());
    TGridParts &indexes = PartsOf(IndexesGrid);
    indexes.Bar = IndexesToolBar;
    // Indexes have no properties tab, so there is nothing to refresh when another row is selected.
    SetupGrid(
        indexes, UIStrings::IndexPart(), CellDataClass<TSQLiteIndexData>(),
        [this] { DeleteIndexBtnClick(); }, nullptr);

    // "Foreign Keys"
    ForeignKeysTab = GridTab(QStringLiteral("ForeignKeysTab"), ForeignKeysToolBar,
                             QStringLiteral("ForeignKeysToolBar"));
    AddForeignKeyBtn = ToolButton(ForeignKeysToolBar, QStringLiteral("AddForeignKeyBtn"),
                                  UIStrings::AddForeignKey(), MainImages::NewObject, this,
                                  [this] { AddForeignKeyBtnClick(); });
    DeleteForeignKeyBtn = ToolButton(ForeignKeysToolBar, QStringLiteral("DeleteForeignKeyBtn"),
                                     UIStrings::DeleteForeignKey(), MainImages::Delete, this,
                                     [this] { DeleteForeignKeyBtnClick(); });
    ForeignKeysGrid = CreateGrid(ForeignKeysTab, QStringLiteral("ForeignKeysGrid"),
                                 {UIStrings::NameColumn(), UIStrings::FieldsColumn(),
                                  UIStrings::RefTableColumn(), UIStrings::RefFieldsColumn(),
                                  UIStrings::OnDeleteColumn(), UIStrings::PgOnUpdateColumn()});
    ForeignKeysGrid->SetChecksListColumn(ForeignKeyFieldsCol, true);
    ForeignKeysGrid->SetChecksListColumn(RefFieldsCol, true);
    for (const int col : {RefTableCol, OnDeleteCol, OnUpdateCol})
        ForeignKeysGrid->ColumnFromGridColumn(col)->ButtonStyle = cbsPickList;
    // The empty item leaves the action out; the rest are the actions SQLite accepts in ON DELETE
    // and ON UPDATE.
    for (const int col : {OnDeleteCol, OnUpdateCol})
        ForeignKeysGrid->ColumnFromGridColumn(col)->PickList = {
            "", "RESTRICT", "CASCADE", "SET NULL", "NO ACTION", "SET DEFAULT"};
    ForeignKeyPageControl = PropertiesBelow(
        ForeignKeysTab, ForeignKeysGrid, ForeignKeyPropertiesTab,
        QStringLiteral("ForeignKeyPropertiesTab"), UIStrings::PgForeignKeyProperties());
    ForeignKeyDeferredCheckBox = new QCheckBox(UIStrings::PgDeferred(), ForeignKeyPropertiesTab);
    ForeignKeyDeferredCheckBox->setObjectName(QStringLiteral("ForeignKeyDeferredCheckBox"));
    (new QVBoxLayout(ForeignKeyPropertiesTab))->addWidget(ForeignKeyDeferredCheckBox);
    ForeignKeyPropertiesTab->layout()->setAlignment(Qt::AlignTop);
    PageControl->addTab(ForeignKeysTab, UIStrings::ForeignKeysTab());
    TGridParts &keys = PartsOf(ForeignKeysGrid);
    keys.Bar = ForeignKeysToolBar;
    SetupGrid(
        keys, UIStrings::ForeignKeyPart(), CellDataClass<TSQLiteForeignKeyData>(),
        [this] { DeleteForeignKeyBtnClick(); }, [this] { ForeignKeysGridRowSelectChanged(); });
    // The referenced table may be typed, so a table missing from the list can be named as well.
    // The two action columns are limited to their lists.
    ForeignKeysGrid->OnSelectEditor = [](QObject *, int ACol, int, QWidget *&Editor) {
        if (auto *pick = qobject_cast<TPickListCellEditor *>(Editor))
            pick->SetStyle(ACol == RefTableCol ? csDropDown : csDropDownList);
    };
    // toggled also fires for setChecked, so filling the box in ForeignKeysGridRowSelectChanged has
    // to run with Ready off.
    connect(ForeignKeyDeferredCheckBox, &QCheckBox::toggled, this,
            [this] { ForeignKeyDeferredCheckBoxChange(); });

    // "Uniques"
    UniquesTab =
        GridTab(QStringLiteral("UniquesTab"), UniquesToolBar, QStringLiteral("UniquesToolBar"));
    AddUniqueBtn = ToolButton(UniquesToolBar, QStringLiteral("AddUniqueBtn"),
                              UIStrings::PgAddPart(UIStrings::PgUniqueWord()),
                              MainImages::NewObject, this, [this] { AddUniqueBtnClick(); });
    DeleteUniqueBtn = ToolButton(UniquesToolBar, QStringLiteral("DeleteUniqueBtn"),
                                 UIStrings::PgDeletePart(UIStrings::PgUniqueWord()),
                                 MainImages::Delete, this, [this] { DeleteUniqueBtnClick(); });
    UniquesGrid = CreateGrid(UniquesTab, QStringLiteral("UniquesGrid"),
                             {UIStrings::NameColumn(), UIStrings::FieldsColumn()});
    // Works like the fields column of the indexes grid: ticks go to the row's data through
    // SetFieldNames.
    UniquesGrid->SetChecksListColumn(UniqueFieldsCol, true);
    UniquePageControl =
        PropertiesBelow(UniquesTab, UniquesGrid, UniquePropertiesTab,
                        QStringLiteral("UniquePropertiesTab"), UIStrings::PgUniqueProperties());
    UniqueConflictComboBox =
        ListCombo(UniquePropertiesTab, QStringLiteral("UniqueConflictComboBox"), ConflictItems());
    auto *uniqueForm = new QFormLayout(UniquePropertiesTab);
    uniqueForm->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    uniqueForm->addRow(QStringLiteral("Conflict:"), UniqueConflictComboBox);
    PageControl->addTab(UniquesTab, UIStrings::PgUniquesTab());
    AddGridPart(UniquesGrid, DeleteUniqueBtn);
    TGridParts &uniques = PartsOf(UniquesGrid);
    uniques.Bar = UniquesToolBar;
    SetupGrid(
        uniques, UIStrings::PgUniqueWord(), CellDataClass<TSQLiteUniqueData>(),
        [this] { DeleteUniqueBtnClick(); }, [this] { UniquesGridRowSelectChanged(); });
    connect(UniqueConflictComboBox, &QComboBox::currentIndexChanged, this,
            [this] { UniqueConflictComboBoxChange(); });

    // "Check"
    ChecksTab =
        GridTab(QStringLiteral("ChecksTab"), ChecksToolBar, QStringLiteral("ChecksToolBar"));
    AddCheckBtn = ToolButton(ChecksToolBar, QStringLiteral("AddCheckBtn"),
                             UIStrings::PgAddPart(UIStrings::PgCheckWord()), MainImages::NewObject,
                             this, [this] { AddCheckBtnClick(); });
    DeleteCheckBtn = ToolButton(ChecksToolBar, QStringLiteral("DeleteCheckBtn"),
                                UIStrings::PgDeletePart(UIStrings::PgCheckWord()),
                                MainImages::Delete, this, [this] { DeleteCheckBtnClick(); });
    ChecksGrid = CreateGrid(ChecksTab, QStringLiteral("ChecksGrid"),
                            {UIStrings::NameColumn(), UIStrings::PgCheckColumn()});
    ChecksGrid->Columns(1)->SetWidth(400);
    ChecksTab->layout()->addWidget(ChecksGrid);
    PageControl->addTab(ChecksTab, UIStrings::PgCheckWord());
    AddGridPart(ChecksGrid, DeleteCheckBtn);
    TGridParts &checks = PartsOf(ChecksGrid);
    checks.Bar = ChecksToolBar;
    SetupGrid(
        checks, UIStrings::PgCheckWord(), CellDataClass<TSQLiteCheckData>(),
        [this] { DeleteCheckBtnClick(); }, nullptr);

    // "Options"
    OptionsTab = new QWidget;
    OptionsTab->setObjectName(QStringLiteral("OptionsTab"));
    auto *options = new QFormLayout(OptionsTab);
    options->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    // The key's name and conflict clause belong to the table and not to a row. They are kept in
    // the controls themselves, where BuildTableInfo reads them.
    PrimaryKeyConflictComboBox =
        ListCombo(OptionsTab, QStringLiteral("PrimaryKeyConflictComboBox"), ConflictItems());
    PrimaryKeyNameEdit = new QLineEdit(OptionsTab);
    PrimaryKeyNameEdit->setObjectName(QStringLiteral("PrimaryKeyNameEdit"));
    PrimaryKeyNameEdit->setMinimumWidth(200);
    options->addRow(QStringLiteral("Primary Key Conflict:"), PrimaryKeyConflictComboBox);
    options->addRow(UIStrings::PgPrimaryKeyNameLabel(), PrimaryKeyNameEdit);
    PageControl->addTab(OptionsTab, UIStrings::OptionsTab());
    connect(PrimaryKeyConflictComboBox, &QComboBox::currentIndexChanged, this,
            [this] { PrimaryKeyConflictComboBoxChange(); });
    // Shares the handler of the conflict box, as both just mark the page modified.
    connect(PrimaryKeyNameEdit, &QLineEdit::textChanged, this,
            [this] { PrimaryKeyConflictComboBoxChange(); });

    // "SQL Preview"
    PreviewTab = new QWidget;
    PreviewTab->setObjectName(QStringLiteral("PreviewTab"));
    auto *previewLayout = new QVBoxLayout(PreviewTab);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    PreviewFrame = CreatePreviewFrame(PreviewTab, QStringLiteral("PreviewFrame"), StandardDialect);
    previewLayout->addWidget(PreviewFrame);
    PageControl->addTab(PreviewTab, UIStrings::SQLPreviewTab());
    SetPreviewPart(PreviewTab, PreviewFrame);
}

// ---- state -------------------------------------------------------------------------------------

void TSQLiteDesignTableFrame::UpdateCommandStates()
{
    TDesignTableFrame::UpdateCommandStates();
    // The base class knows nothing of the buttons belonging to these grids, so they are updated
    // after its own.
    UpdateGridButtons();
}

bool TSQLiteDesignTableFrame::PreviewNeedsRefresh() const
{
    // Without edits there is no change script to renew, unless the preview is set to show the full
    // statement.
    return PreviewFrame->ShowFull || GetModified();
}

void TSQLiteDesignTableFrame::NumericEditKeyPress(QObject *Sender, QChar &Key)
{
    Q_UNUSED(Sender);
    // Backspace and Enter come through here as characters and have to pass, or the editor could
    // not be corrected or closed. Any other key is replaced by the null character.
    if (Key.isDigit() || Key == u'.' || Key == u'\b' || Key == u'\r' || Key == u'\n')
        return;
    Key = QChar();
}

// ---- open and load -----------------------------------------------------------------------------

bool TSQLiteDesignTableFrame::Open()
{
    // The base class goes first; if it fails, nothing here is touched.
    if (!TDesignTableFrame::Open())
        return false;
    BeginWait();
    try {
        TBaseQuery *dialect = GetBaseQuery();
        if (!dialect)
            throw Exception(UIStrings::NoConnectionToSave());
        // The query is shared with other users of the frame, so a result still open is closed
        // before it is reused.
        dialect->Close();
        dialect->ListTables(Database);
        // The list starts with an empty entry so that a reference can be blanked. Real tables
        // therefore begin at index 1, which matters for LastRefTableIndex.
        QStringList tables{QString()};
        for (; !dialect->Eof(); dialect->Next())
            tables << dialect->FieldByName(QStringLiteral("name"))->AsString();
        dialect->Close();
        ForeignKeysGrid->ColumnFromGridColumn(RefTableCol)->PickList = tables;
    } catch (const std::exception &E) {
        // Ends the wait before the message is shown, and balances the BeginWait above on this way
        // out.
        EndWait();
        ShowError(E);
        return false;
    }
    EndWait();
    if (GetIsNew()) {
        // A new table has no earlier state: an empty LoadedInfo keeps BuildTableInfo from carrying
        // over options or triggers.
        ClearSQLiteTableInfo(LoadedInfo);
        ParseErrorLabel->setVisible(false);
        UpdateFieldProperties(false, false);
    } else if (!LoadTable()) {
        return false;
    }
    // Has to come last, since filling the controls above may have marked the page modified.
    SetModified(false);
    return true;
}

bool TSQLiteDesignTableFrame::LoadTable()
{
    // Silences the change handlers while boxes and grids are filled. Every way out of this method
    // must turn it on again.
    Ready = false;
    BeginWait();
    // Forgets which table's columns are in the referenced fields list, so that FillRefFields reads
    // them anew.
    LastRefTableIndex = -1;
    // Read into a local first: when loading fails, LoadedInfo and the grids keep what they had.
    TSQLiteTableInfo info;
    if (!LoadSQLiteTableInfo(Connection, Database, GetObjectName(), info)) {
        EndWait();
        // Edits made afterwards must still mark the page modified.
        Ready = true;
        return false;
    }
    LoadedInfo = info;
    ParseErrorLabel->setText(
        info.ParseError.isEmpty()
            ? QString()
            : QStringLiteral("The definition of this table could not be read (%1). The page may "
                             "not show all of it, and changes that need the table rebuilt are "
                             "not saved, so that nothing of it is lost.")
                  .arg(info.ParseError));
    ParseErrorLabel->setVisible(!info.ParseError.isEmpty());
    // The two table-wide controls are set while Ready is off, so their handler does not report an
    // edit.
    SelectComboText(PrimaryKeyConflictComboBox, info.PrimaryKeyConflict);
    PrimaryKeyNameEdit->setText(info.PrimaryKeyName);
    FillGrids();
    Ready = true;
    // These handlers return at once while Ready is off, so calls made during the fill did nothing.
    // They are run by hand now to show the selected rows.
    FieldsGridRowSelectChanged();
    ForeignKeysGridRowSelectChanged();
    UniquesGridRowSelectChanged();
    EndWait();
    return true;
}

void TSQLiteDesignTableFrame::FillGrids()
{
    // Empties a grid, sizes it for Count rows and returns the first data row. With one fixed row
    // and three fields the grid gets four rows, and the data goes into rows 1 to 3.
    const auto fill = [](TMStringGrid *Grid, qsizetype Count) {
        Grid->ClearRows();
        Grid->SetRowCount(Grid->FixedRows() + int(Count));
        return Grid->FixedRows();
    };
    // The joined names are for display. The real list is kept in the row's data, so a comma within
    // a name cannot split it.
    const auto names = [](const auto &Fields) {
        QStringList list;
        for (const auto &field : Fields)
            list << field.Name;
        return list.join(QStringLiteral(", "));
    };

    const TSQLiteFieldsInfo &fields = LoadedInfo.Fields;
    int first = fill(FieldsGrid, fields.size());
    for (int k = 0; k < fields.size(); ++k) {
        const TSQLiteFieldInfo &field = fields.at(k);
        const int row = first + k;
        FieldsGrid->SetCells(FieldNameCol, row, field.Name);
        FieldsGrid->SetCells(FieldTypeCol, row, field.DataType);
        FieldsGrid->SetCells(FieldLengthCol, row, field.Length);
        FieldsGrid->SetCells(FieldDecimalsCol, row, field.Decimals);
        FieldsGrid->SetCells(FieldAllowNullCol, row,
                             field.AllowNull ? QStringLiteral("1") : QStringLiteral("0"));
        // The data is constructed with the loaded name. BuildTableInfo treats an empty name as a
        // row added on the page, and a filled one as a loaded part even after its cell has been
        // renamed.
        auto *data = new TSQLiteFieldData(field.Name);
        // OriginalIndex is the position in LoadedInfo.Fields and becomes Position on saving, which
        // lets a moved column be recognised.
        data->OriginalIndex = k;
        // The loaded neighbours of the column. For a, b, c the row of b holds "a" and "c"; the
        // first row has an empty Value1 and the last an empty Value2.
        data->Value1 = k > 0 ? fields.at(k - 1).Name : QString();
        data->Value2 = k + 1 < fields.size() ? fields.at(k + 1).Name : QString();
        data->PrimaryKey = field.PrimaryKey;
        data->PrimaryKeyPosition = field.PrimaryKeyPosition;
        // Stored in the form the box shows, not as SQL, so that it can be compared with
        // DefaultBoxText later.
        data->Default = DefaultBoxText(field);
        data->Collation = field.Collation;
        data->NotNullConflict = field.NotNullConflict;
        // Keeps the whole definition for what the page does not show, such as the original SQL of
        // the default.
        data->Loaded = field;
        FieldsGrid->SetCellData(FieldNameCol, row, data);
    }

    first = fill(IndexesGrid, LoadedInfo.Indexes.size());
    for (int k = 0; k < LoadedInfo.Indexes.size(); ++k) {
        const TSQLiteIndexInfo &index = LoadedInfo.Indexes.at(k);
        const int row = first + k;
        IndexesGrid->SetCells(IndexNameCol, row, index.Name);
        IndexesGrid->SetCells(IndexFieldsCol, row, names(index.Fields));
        IndexesGrid->SetCells(IndexUniqueCol, row,
                              index.Unique ? QStringLiteral("1") : QStringLiteral("0"));
        auto *data = new TSQLiteIndexData(index.Name);
        data->OriginalIndex = k;
        // Copies the full entries, so an index whose fields are not edited keeps what is stored
        // beside the names.
        data->Fields = index.Fields;
        data->Loaded = index;
        IndexesGrid->SetCellData(IndexNameCol, row, data);
    }

    first = fill(ForeignKeysGrid, LoadedInfo.ForeignKeys.size());
    for (int k = 0; k < LoadedInfo.ForeignKeys.size(); ++k) {
        const TSQLiteForeignKeyInfo &key = LoadedInfo.ForeignKeys.at(k);
        const int row = first + k;
        ForeignKeysGrid->SetCells(ForeignKeyNameCol, row, key.Name);
        ForeignKeysGrid->SetCells(ForeignKeyFieldsCol, row, key.Fields.join(QStringLiteral(", ")));
        ForeignKeysGrid->SetCells(RefTableCol, row, key.RefTable);
        ForeignKeysGrid->SetCells(RefFieldsCol, row, key.RefFields.join(QStringLiteral(", ")));
        ForeignKeysGrid->SetCells(OnDeleteCol, row, key.OnDelete);
        ForeignKeysGrid->SetCells(OnUpdateCol, row, key.OnUpdate);
        auto *data = new TSQLiteForeignKeyData(key.Name);
        data->OriginalIndex = k;
        // Both column lists are held in the data; saving reads them from there and not from the
        // joined cell texts.
        data->Fields = key.Fields;
        data->RefFields = key.RefFields;
        data->Deferred = key.Deferred;
        ForeignKeysGrid->SetCellData(ForeignKeyNameCol, row, data);
    }

    first = fill(ChecksGrid, LoadedInfo.Checks.size());
    for (int k = 0; k < LoadedInfo.Checks.size(); ++k) {
        const TSQLiteCheckInfo &check = LoadedInfo.Checks.at(k);
        ChecksGrid->SetCells(CheckNameCol, first + k, check.Name);
        ChecksGrid->SetCells(CheckExpressionCol, first + k, check.Expression);
        // A check needs no more than its loaded name and index here, since its expression is
        // wholly in the cell.
        auto *data = new TSQLiteCheckData(check.Name);
        data->OriginalIndex = k;
        ChecksGrid->SetCellData(CheckNameCol, first + k, data);
    }

    first = fill(UniquesGrid, LoadedInfo.Uniques.size());
    for (int k = 0; k < LoadedInfo.Uniques.size(); ++k) {
        const TSQLiteUniqueInfo &unique = LoadedInfo.Uniques.at(k);
        UniquesGrid->SetCells(UniqueNameCol, first + k, unique.Name);
        UniquesGrid->SetCells(UniqueFieldsCol, first + k, names(unique.Fields));
        auto *data = new TSQLiteUniqueData(unique.Name);
        data->OriginalIndex = k;
        // As with indexes, the full entries are kept and the cell shows just the names.
        data->Fields = unique.Fields;
        data->Conflict = unique.Conflict;
        UniquesGrid->SetCellData(UniqueNameCol, first + k, data);
    }
}

void TSQLiteDesignTableFrame::ReloadObject()
{
    // The load has shown its error.
    if (!LoadTable())
        throw EAbort();
}

void TSQLiteDesignTableFrame::ReloadAfterFailedSave()
{
    TSQLiteTableInfo info;
    // Part of the script may have run before the failure, so the state to compare with is read
    // again. The grids are left alone to keep the user's edits; if this load fails too, the old
    // state stays.
    if (LoadSQLiteTableInfo(Connection, Database, GetObjectName(), info))
        LoadedInfo = info;
    // The edits are still unsaved, whatever the reload gave.
    SetModified(true);
}

// ---- save --------------------------------------------------------------------------------------

TSQLiteTableInfo TSQLiteDesignTableFrame::BuildTableInfo(const QString &Name) const
{
    // Collects the page into a table info without changing anything, so it serves the preview as
    // well as the save. Names and cell texts are trimmed on the way.
    TSQLiteTableInfo info;
    info.Database = Database;
    info.Name = Name;
    info.PrimaryKeyConflict = PrimaryKeyConflictComboBox->currentText().trimmed();
    info.PrimaryKeyName = PrimaryKeyNameEdit->text().trimmed();
    // Not shown on the page: kept as loaded.
    info.Options = LoadedInfo.Options;
    info.Triggers = LoadedInfo.Triggers;
    info.ParseError = LoadedInfo.ParseError;

    for (int row = FieldsGrid->FixedRows(); row < FieldsGrid->RowCount(); ++row) {
        const TSQLiteFieldData *data = FieldData(row);
        // A loaded column starts as it was read, so that what the grid does not show is kept.
        TSQLiteFieldInfo field = data && !data->Name.isEmpty() ? data->Loaded : TSQLiteFieldInfo();
        // -1 means the field has no loaded column; a row with data replaces it with its
        // OriginalIndex.
        field.Position = -1;
        field.Name = FieldsGrid->Cells(FieldNameCol, row).trimmed();
        field.DataType = FieldsGrid->Cells(FieldTypeCol, row).trimmed();
        field.Length = FieldsGrid->Cells(FieldLengthCol, row).trimmed();
        field.Decimals = FieldsGrid->Cells(FieldDecimalsCol, row).trimmed();
        field.AllowNull = FieldsGrid->Cells(FieldAllowNullCol, row) == QLatin1String("1");
        if (data) {
            field.Position = data->OriginalIndex;
            // The loaded name beside the current one is what tells a rename from a dropped and an
            // added column.
            field.LoadedName = data->Name;
            field.PrimaryKey = data->PrimaryKey;
            field.PrimaryKeyPosition = data->PrimaryKeyPosition;
            field.Collation = data->Collation.trimmed();
            field.NotNullConflict = data->NotNullConflict.trimmed();
            // An untouched default keeps its DefaultSQL exactly as loaded. For a default of 5 with
            // "5" still in the box nothing changes here; with "6" in the box the stored SQL is
            // cleared and the value becomes 6.
            if (data->Name.isEmpty() || data->Default != DefaultBoxText(data->Loaded)) {
                // An edited default is written from the box.
                field.DefaultSQL.clear();
                const QString text = data->Default;
                // An empty box and NULL, in any letter case, both mean no default. The marker text
                // gives HasDefault with an empty Value, the reverse of DefaultBoxText.
                const bool has = !text.isEmpty() &&
                                 text.compare(UIStrings::NullDefault(), Qt::CaseInsensitive) != 0;
                field.DefaultValue.HasDefault = has;
                field.DefaultValue.Value =
                    has && text != UIStrings::EmptyStringDefault() ? text : QString();
            }
        }
        // These settings hold for key columns alone. A field taken out of the key still has them
        // from Loaded, so they must be cleared or they would be written for an ordinary column.
        if (!field.PrimaryKey) {
            field.PrimaryKeyOrder.clear();
            field.ColumnPrimaryKey = false;
            field.Autoincrement = false;
        }
        info.Fields << field;
    }

    for (int row = IndexesGrid->FixedRows(); row < IndexesGrid->RowCount(); ++row) {
        const auto *data =
            dynamic_cast<const TSQLiteIndexData *>(IndexesGrid->GetCellData(IndexNameCol, row));
        // Starts from the loaded index, so parts of it that the grid has no column for are kept.
        // An added row starts empty.
        TSQLiteIndexInfo index = data && !data->Name.isEmpty() ? data->Loaded : TSQLiteIndexInfo();
        index.Name = IndexesGrid->Cells(IndexNameCol, row).trimmed();
        index.Unique = IndexesGrid->Cells(IndexUniqueCol, row) == QLatin1String("1");
        if (data) {
            // The row's list replaces the loaded one, as the fields may have been ticked anew.
            index.Fields = data->Fields;
            index.LoadedName = data->Name;
        }
        info.Indexes << index;
    }

    for (int row = ForeignKeysGrid->FixedRows(); row < ForeignKeysGrid->RowCount(); ++row) {
        // Built from nothing but the row: FillGrids put all it shows or edits into cells and data,
        // so there is no loaded copy to start from.
        TSQLiteForeignKeyInfo key;
        key.Name = ForeignKeysGrid->Cells(ForeignKeyNameCol, row).trimmed();
        key.RefTable = ForeignKeysGrid->Cells(RefTableCol, row).trimmed();
        key.OnDelete = ForeignKeysGrid->Cells(OnDeleteCol, row).trimmed();
        key.OnUpdate = ForeignKeysGrid->Cells(OnUpdateCol, row).trimmed();
        // A row without data leaves both column lists and the loaded name empty.
        if (const auto *data = dynamic_cast<const TSQLiteForeignKeyData *>(
                ForeignKeysGrid->GetCellData(ForeignKeyNameCol, row))) {
            key.Fields = data->Fields;
            key.RefFields = data->RefFields;
            key.LoadedName = data->Name;
            key.Deferred = data->Deferred;
        }
        info.ForeignKeys << key;
    }

    for (int row = ChecksGrid->FixedRows(); row < ChecksGrid->RowCount(); ++row) {
        TSQLiteCheckInfo check;
        check.Name = ChecksGrid->Cells(CheckNameCol, row).trimmed();
        check.Expression = ChecksGrid->Cells(CheckExpressionCol, row).trimmed();
        // The base class of the row data is enough, since just the loaded name is needed.
        if (const auto *data =
                dynamic_cast<const TGridCellData *>(ChecksGrid->GetCellData(CheckNameCol, row)))
            check.LoadedName = data->Name;
        info.Checks << check;
    }

    for (int row = UniquesGrid->FixedRows(); row < UniquesGrid->RowCount(); ++row) {
        TSQLiteUniqueInfo unique;
        unique.Name = UniquesGrid->Cells(UniqueNameCol, row).trimmed();
        if (const auto *data = dynamic_cast<const TSQLiteUniqueData *>(
                UniquesGrid->GetCellData(UniqueNameCol, row))) {
            unique.Fields = data->Fields;
            unique.LoadedName = data->Name;
            unique.Conflict = data->Conflict;
        }
        info.Uniques << unique;
    }
    return info;
}

QStringList TSQLiteDesignTableFrame::GenerateSQL(const QString &Name, bool IsNew, bool SaveAs)
{
    // Read from the grids on each call, so the script matches the page as it is now.
    const TSQLiteTableInfo edited = BuildTableInfo(Name);
    if (IsNew)
        return GenerateSQLiteTableCreateSQL(edited, 0);
    // A copy is created without the parts these flags name, unlike a new table, which is written
    // in full with flags 0.
    if (SaveAs)
        return GenerateSQLiteTableCreateSQL(edited, SQLiteNoIndexes | SQLiteNoForeignKeys |
                                                        SQLiteNoChecks | SQLiteNoUniques);
    // An existing table is changed by comparing the page with LoadedInfo. The server version
    // decides what the script may use; without a connection there is none to ask, and
    // SQLiteRenameColumnVersion is assumed.
    return GenerateSQLiteTableSQL(edited, LoadedInfo, TemporaryTableSuffix,
                                  Connection ? Connection->ServerVersionNumber()
                                             : SQLiteRenameColumnVersion);
}

void TSQLiteDesignTableFrame::ExecuteSaveScript(const QStringList &Script, int *Kept)
{
    // A new table or a copy has nothing that names it yet.
    const bool existing = !GetIsNew() && !LoadedInfo.Name.isEmpty();
    // Passes the name the table had when loaded, not one typed for this save. An empty name marks
    // a table that did not exist before.
    ExecuteSQLiteTableScript(Connection, Script, Kept, Database,
                             existing ? LoadedInfo.Name : QString(), TemporaryTableSuffix);
}

// ---- field properties and primary key ----------------------------------------------------------

TSQLiteFieldData *TSQLiteDesignTableFrame::FieldData(int Row) const
{
    // Header rows and rows past the end give null, as does a row whose data is missing or of
    // another type. Callers have to check.
    if (Row < FieldsGrid->FixedRows() || Row >= FieldsGrid->RowCount())
        return nullptr;
    return dynamic_cast<TSQLiteFieldData *>(FieldsGrid->GetCellData(FieldNameCol, Row));
}

TSQLiteFieldData *TSQLiteDesignTableFrame::CurrentFieldData() const
{
    return FieldsGrid->IsDataRowSelected() ? FieldData(FieldsGrid->Row()) : nullptr;
}

template <class TData> TData *TSQLiteDesignTableFrame::CurrentData(TMStringGrid *Grid) const
{
    if (!Grid->IsDataRowSelected())
        return nullptr;
    // Reads column 1, where AddRow attaches the data, so the name column of these grids must stay
    // column 1. A row of another data type gives null.
    return dynamic_cast<TData *>(Grid->GetCellData(1, Grid->Row()));
}

QStringList TSQLiteDesignTableFrame::FieldNames() const
{
    // Taken from the grid and not from LoadedInfo, so fields added or renamed on the page can be
    // used in indexes and keys before saving.
    return GridColumnTexts(FieldsGrid, FieldNameCol);
}

void TSQLiteDesignTableFrame::UpdateFieldProperties(bool NotNullConflictEnabled,
                                                    bool PropertiesEnabled)
{
    // The conflict box lies inside the tab, so it can be used just when both flags are true.
    FieldPropertiesTab->setEnabled(PropertiesEnabled);
    FieldNotNullConflictLabel->setEnabled(NotNullConflictEnabled);
    FieldNotNullConflictComboBox->setEnabled(NotNullConflictEnabled);
}

void TSQLiteDesignTableFrame::FieldsGridRowSelectChanged()
{
    // Selection changes while the grids are being filled are ignored; LoadTable calls this once
    // more when it is done.
    if (Ready)
        ShowFieldProperties();
}

void TSQLiteDesignTableFrame::ShowFieldProperties()
{
    const TSQLiteFieldData *data = CurrentFieldData();
    if (!data) {
        // With no field selected the key button must not keep the state of the last one.
        PrimaryKeyBtn->defaultAction()->setChecked(false);
        UpdateFieldProperties(false, false);
        return;
    }
    // The former value is restored and not simply set to true, because this is also called
    // directly and must not switch Ready on too early.
    const bool ready = Ready;
    Ready = false;
    PrimaryKeyBtn->defaultAction()->setChecked(data->PrimaryKey);
    // Setting the boxes emits their change signals. With Ready on, the handlers would write back
    // to the row and mark the page modified just for selecting it.
    FieldDefaultComboBox->setEditText(data->Default);
    SelectComboText(FieldCollationComboBox, data->Collation);
    SelectComboText(FieldNotNullConflictComboBox, data->NotNullConflict);
    Ready = ready;
    // "0" in Allow Null means NOT NULL, the case in which a conflict clause applies.
    UpdateFieldProperties(
        FieldsGrid->Cells(FieldAllowNullCol, FieldsGrid->Row()) == QLatin1String("0"), true);
}

void TSQLiteDesignTableFrame::FieldDefaultComboBoxChange()
{
    if (!Ready)
        return;
    if (TSQLiteFieldData *data = CurrentFieldData()) {
        SetModified(true);
        // Kept as typed, without trimming; BuildTableInfo turns the text into a default later.
        data->Default = FieldDefaultComboBox->currentText();
    }
}

void TSQLiteDesignTableFrame::FieldCollationComboBoxChange()
{
    if (!Ready)
        return;
    if (TSQLiteFieldData *data = CurrentFieldData()) {
        SetModified(true);
        // An empty text means the column has no collation of its own.
        data->Collation = FieldCollationComboBox->currentText().trimmed();
    }
}

void TSQLiteDesignTableFrame::FieldNotNullConflictComboBoxChange()
{
    if (!Ready)
        return;
    if (TSQLiteFieldData *data = CurrentFieldData()) {
        SetModified(true);
        data->NotNullConflict = FieldNotNullConflictComboBox->currentText().trimmed();
    }
}

void TSQLiteDesignTableFrame::SetPrimaryKey(int Row, bool On)
{
    TSQLiteFieldData *data = FieldData(Row);
    // The call below toggles, so a field already in the wanted state must not reach it.
    if (!data || data->PrimaryKey == On)
        return;
    // Changes PrimaryKey in the row's data, which is why the state is read again from data
    // afterwards.
    ToggleGridKey(FieldsGrid, Row, *data);
    if (data->PrimaryKey) {
        // A key column cannot hold NULL.
        FieldsGrid->SetCells(FieldAllowNullCol, Row, GridFlag(false));
        // The cell was set by code, so the conflict box has to be enabled here for the row shown.
        // Taking a field out of the key leaves Allow Null as it is.
        if (Row == FieldsGrid->Row())
            UpdateFieldProperties(true, true);
    }
    FieldsGrid->verticalHeader()->viewport()->update();
    PrimaryKeyBtn->defaultAction()->setChecked(data->PrimaryKey);
    SetModified(true);
}

void TSQLiteDesignTableFrame::PrimaryKeyBtnClick()
{
    // The click has already flipped the button, so with no field selected it is set back.
    if (const TSQLiteFieldData *data = CurrentFieldData())
        SetPrimaryKey(FieldsGrid->Row(), !data->PrimaryKey);
    else
        PrimaryKeyBtn->defaultAction()->setChecked(false);
}

void TSQLiteDesignTableFrame::FieldsGridFixedCellClick(int ACol, int ARow)
{
    if (!IsFixedColDataCell(FieldsGrid, ACol, ARow))
        return;
    // The click handler works on the current row, so the clicked one is made current first.
    FieldsGrid->SetRow(ARow);
    PrimaryKeyBtnClick();
}

void TSQLiteDesignTableFrame::ForeignKeysGridRowSelectChanged()
{
    if (!Ready)
        return;
    const TSQLiteForeignKeyData *data = CurrentData<TSQLiteForeignKeyData>(ForeignKeysGrid);
    // The pointer converts to true when a row with data is selected, so the tab is disabled once
    // the grid is empty.
    ForeignKeyPropertiesTab->setEnabled(data);
    if (!data)
        return;
    // Ready was checked above and is known to be on, so it can be set back to true without saving
    // it.
    Ready = false;
    ForeignKeyDeferredCheckBox->setChecked(data->Deferred);
    Ready = true;
}

void TSQLiteDesignTableFrame::UniquesGridRowSelectChanged()
{
    if (!Ready)
        return;
    const TSQLiteUniqueData *data = CurrentData<TSQLiteUniqueData>(UniquesGrid);
    UniquePropertiesTab->setEnabled(data);
    if (!data)
        return;
    Ready = false;
    // A conflict word missing from the list is added to the box, so showing a row does not lose
    // it.
    SelectComboText(UniqueConflictComboBox, data->Conflict);
    Ready = true;
}

void TSQLiteDesignTableFrame::ForeignKeyDeferredCheckBoxChange()
{
    if (!Ready)
        return;
    // The setting has no grid column, so the row's data is its one place until saving.
    if (auto *data = CurrentData<TSQLiteForeignKeyData>(ForeignKeysGrid)) {
        data->Deferred = ForeignKeyDeferredCheckBox->isChecked();
        SetModified(true);
    }
}

void TSQLiteDesignTableFrame::UniqueConflictComboBoxChange()
{
    if (!Ready)
        return;
    if (auto *data = CurrentData<TSQLiteUniqueData>(UniquesGrid)) {
        data->Conflict = UniqueConflictComboBox->currentText().trimmed();
        SetModified(true);
    }
}

void TSQLiteDesignTableFrame::PrimaryKeyConflictComboBoxChange()
{
    // Nothing is stored here: BuildTableInfo reads both controls directly.
    if (Ready)
        SetModified(true);
}

// ---- rows --------------------------------------------------------------------------------------

int TSQLiteDesignTableFrame::AddRow(TMStringGrid *Grid, int At, TGridCellData *Data)
{
    // At may equal the row count to append. The row is selected before its data is attached, so a
    // row select handler that runs here finds none; callers with a properties tab refresh it
    // afterwards.
    Grid->InsertRow(At);
    Grid->SetRow(At);
    // Checkbox cells start at "0" and not empty, because other code compares them with "0" as well
    // as "1".
    for (int col = 1; col < Grid->ColCount(); ++col)
        if (Grid->IsCheckboxColumn(col))
            Grid->SetCells(col, At, QStringLiteral("0"));
    // Column 1 is where CurrentData and EditorTextChanged look for the data.
    Grid->SetCellData(1, At, Data);
    Grid->SetEditorMode(false);
    Grid->SetCol(1);
    SetModified(true);
    FocusNewGridRow(Grid, At);
    return At;
}

void TSQLiteDesignTableFrame::AddFieldBtnClick()
{
    const int row = AddRow(FieldsGrid, FieldsGrid->RowCount(), new TSQLiteFieldData());
    // Overrides the "0" set by AddRow: a new field allows NULL, as in a plain SQLite column
    // definition.
    FieldsGrid->SetCells(FieldAllowNullCol, row, QStringLiteral("1"));
    // The row was selected before it had data, so the properties are shown now.
    ShowFieldProperties();
}

void TSQLiteDesignTableFrame::InsertFieldBtnClick()
{
    // The new field takes the place of the selected one, which moves down. With no row selected it
    // goes to the end.
    const int at = FieldsGrid->IsDataRowSelected() ? FieldsGrid->Row() : FieldsGrid->RowCount();
    const int row = AddRow(FieldsGrid, at, new TSQLiteFieldData());
    FieldsGrid->SetCells(FieldAllowNullCol, row, QStringLiteral("1"));
    ShowFieldProperties();
}

void TSQLiteDesignTableFrame::ConfirmDeleteRow(TMStringGrid *Grid, const QString &Question)
{
    // Refusing the question leaves the page unmodified.
    if (DeleteAskedGridRow(this, Grid, Question))
        SetModified(true);
}

void TSQLiteDesignTableFrame::DeleteFieldBtnClick()
{
    if (!FieldsGrid->IsDataRowSelected())
        return;
    const int row = FieldsGrid->Row();
    if (!ConfirmGridRowDelete(this, UIStrings::ConfirmDeleteField(GridRowName(FieldsGrid, row))))
        return;
    // The key fields after it close the gap.
    if (const TSQLiteFieldData *data = FieldData(row); data && data->PrimaryKey)
        CloseUpGridKey<TSQLiteFieldData>(FieldsGrid, data->PrimaryKeyPosition, row);
    // Comes after the key is closed up, since that still needs the row's number and data. Deleting
    // the first of three key fields has by then made positions 2 and 3 into 1 and 2.
    FieldsGrid->DeleteRow(row);
    SetModified(true);
    ShowFieldProperties();
}

void TSQLiteDesignTableFrame::MoveUpBtnClick()
{
    // The page is marked modified just when the helper reports a move, so a first row that cannot
    // go up changes nothing.
    if (MoveSheetGridRow(FieldsGrid, -1))
        SetModified(true);
}

void TSQLiteDesignTableFrame::MoveDownBtnClick()
{
    if (MoveSheetGridRow(FieldsGrid, 1))
        SetModified(true);
}

void TSQLiteDesignTableFrame::AddIndexBtnClick()
{
    AddRow(IndexesGrid, IndexesGrid->RowCount(), new TSQLiteIndexData());
}

void TSQLiteDesignTableFrame::DeleteIndexBtnClick()
{
    if (IndexesGrid->IsDataRowSelected())
        ConfirmDeleteRow(IndexesGrid, UIStrings::ConfirmDeleteIndex(
                                          GridRowName(IndexesGrid, IndexesGrid->Row())));
}

void TSQLiteDesignTableFrame::AddForeignKeyBtnClick()
{
    AddRow(ForeignKeysGrid, ForeignKeysGrid->RowCount(), new TSQLiteForeignKeyData());
    // Enables the properties tab for the new row, whose data was not yet attached when it was
    // selected.
    ForeignKeysGridRowSelectChanged();
}

void TSQLiteDesignTableFrame::DeleteForeignKeyBtnClick()
{
    if (ForeignKeysGrid->IsDataRowSelected())
        ConfirmDeleteRow(ForeignKeysGrid, UIStrings::ConfirmDeleteForeignKey(GridRowName(
                                              ForeignKeysGrid, ForeignKeysGrid->Row())));
    // Runs after a refusal too, which is harmless, and disables the tab when the last row is gone.
    ForeignKeysGridRowSelectChanged();
}

void TSQLiteDesignTableFrame::AddUniqueBtnClick()
{
    AddRow(UniquesGrid, UniquesGrid->RowCount(), new TSQLiteUniqueData());
    // Shows the new row's empty conflict in place of that of the row selected before.
    UniquesGridRowSelectChanged();
}

void TSQLiteDesignTableFrame::DeleteUniqueBtnClick()
{
    if (UniquesGrid->IsDataRowSelected())
        ConfirmDeleteRow(UniquesGrid, UIStrings::PgDeleteUniqueQuestion(
                                          GridRowName(UniquesGrid, UniquesGrid->Row())));
    UniquesGridRowSelectChanged();
}

void TSQLiteDesignTableFrame::AddCheckBtnClick()
{
    AddRow(ChecksGrid, ChecksGrid->RowCount(), new TSQLiteCheckData());
}

void TSQLiteDesignTableFrame::DeleteCheckBtnClick()
{
    if (ChecksGrid->IsDataRowSelected())
        ConfirmDeleteRow(ChecksGrid, UIStrings::PgDeleteCheckQuestion(
                                         GridRowName(ChecksGrid, ChecksGrid->Row())));
}

// ---- checks-list columns and referenced columns ------------------------------------------------

void TSQLiteDesignTableFrame::FillRefFields(int Row)
{
    const QString table = ForeignKeysGrid->Cells(RefTableCol, Row).trimmed();
    const QStringList &tables = ForeignKeysGrid->ColumnFromGridColumn(RefTableCol)->PickList;
    // LastRefTableIndex remembers whose columns are listed now. With the tables "", "a", "b" and
    // index 2, a row referring to "b" returns early, while one referring to "a" sets index 1 and
    // reads the columns again.
    const QString listed = LastRefTableIndex >= 0 ? tables.value(LastRefTableIndex) : QString();
    if (table == listed)
        return;
    // A typed table that is not in the list gives -1, so its columns are read again the next time.
    LastRefTableIndex = int(tables.indexOf(table));
    QStringList columns;
    if (!table.isEmpty() && Connection) {
        TMReadOnlyQuery query(Connection);
        // SQLite returns no rows from table_info for an unknown table, so a mistyped name leads to
        // an empty list and not to an error.
        query.OpenSQL(QStringLiteral("PRAGMA ") + QuoteName(Database, DatabaseKind::SQLite) +
                      QStringLiteral(".table_info(") + QuoteName(table, DatabaseKind::SQLite) +
                      u')');
        for (; !query.Eof(); query.Next())
            columns << query.FieldByName(QStringLiteral("name"))->AsString();
        query.Close();
    }
    // Set even when empty, so the columns of the former table are not offered for this one.
    ForeignKeysGrid->ColumnFromGridColumn(RefFieldsCol)->PickList = columns;
}

void TSQLiteDesignTableFrame::SelectCell(TMStringGrid *Grid, int ACol, int ARow)
{
    // Selections made while loading are skipped, and header rows carry no data to show.
    if (!Ready || ARow < Grid->FixedRows() || ARow >= Grid->RowCount())
        return;
    try {
        if (Grid == IndexesGrid && ACol == IndexFieldsCol) {
            // Filled anew on each selection, because fields may have been added, renamed or
            // deleted since. The list comes before the ticks, which refer to its items.
            Grid->ColumnFromGridColumn(ACol)->PickList = FieldNames();
            if (const auto *data =
                    dynamic_cast<const TSQLiteIndexData *>(Grid->GetCellData(1, ARow)))
                Grid->SetCheckedItems(data->GetFieldNames());
        } else if (Grid == UniquesGrid && ACol == UniqueFieldsCol) {
            Grid->ColumnFromGridColumn(ACol)->PickList = FieldNames();
            if (const auto *data =
                    dynamic_cast<const TSQLiteUniqueData *>(Grid->GetCellData(1, ARow)))
                Grid->SetCheckedItems(data->GetFieldNames());
        } else if (Grid == ForeignKeysGrid &&
                   (ACol == ForeignKeyFieldsCol || ACol == RefFieldsCol)) {
            const auto *data =
                dynamic_cast<const TSQLiteForeignKeyData *>(Grid->GetCellData(1, ARow));
            if (ACol == ForeignKeyFieldsCol)
                Grid->ColumnFromGridColumn(ACol)->PickList = FieldNames();
            else
                FillRefFields(ARow);
            if (data)
                Grid->SetCheckedItems(ACol == ForeignKeyFieldsCol ? data->Fields : data->RefFields);
        }
    } catch (const std::exception &E) {
        // FillRefFields runs a query that may fail. The error is shown here, as exceptions must
        // not travel through Qt's event handling.
        ShowError(E);
    }
}

void TSQLiteDesignTableFrame::EditorTextChanged(TMStringGrid *Grid, int ACol, int ARow,
                                                const QString &Text)
{
    // May be null for a row without data, so each branch below checks before using it.
    auto *data = dynamic_cast<TGridCellData *>(Grid->GetCellData(1, ARow));
    if (Grid == FieldsGrid) {
        // Editing the type or nullability of the current row may change whether the conflict box
        // applies.
        if ((ACol == FieldTypeCol || ACol == FieldAllowNullCol) && ARow == FieldsGrid->Row() &&
            data)
            UpdateFieldProperties(FieldsGrid->Cells(FieldAllowNullCol, ARow) == QLatin1String("0"),
                                  true);
    } else if (Grid == IndexesGrid && ACol == IndexFieldsCol) {
        // The data has to follow the ticks, since saving takes the fields from it and ignores the
        // cell text.
        if (auto *index = dynamic_cast<TSQLiteIndexData *>(data))
            index->SetFieldNames(Checked(Grid));
    } else if (Grid == UniquesGrid && ACol == UniqueFieldsCol) {
        if (auto *unique = dynamic_cast<TSQLiteUniqueData *>(data))
            unique->SetFieldNames(Checked(Grid));
    } else if (Grid == ForeignKeysGrid) {
        auto *key = dynamic_cast<TSQLiteForeignKeyData *>(data);
        if (!key)
            return;
        if (ACol == ForeignKeyFieldsCol) {
            key->Fields = Checked(Grid);
        } else if (ACol == RefFieldsCol) {
            key->RefFields = Checked(Grid);
        } else if (ACol == RefTableCol) {
            // Another table: the columns the row referenced there no longer hold.
            const QStringList &tables = Grid->ColumnFromGridColumn(RefTableCol)->PickList;
            // Compares with the table whose columns were listed last; a text outside the list has
            // index -1.
            if (int(tables.indexOf(Text.trimmed())) != LastRefTableIndex) {
                Grid->SetCells(RefFieldsCol, ARow, QString());
                // The cell is just the display. Without clearing the data as well, BuildTableInfo
                // would still write the old columns.
                key->RefFields.clear();
            }
        }
    }
}
