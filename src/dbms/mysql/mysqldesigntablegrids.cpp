// The MySQL table designer's grids and field panel: building them, the row commands, the
// primary-key toggle, copy, paste and reset, the cell editors and the foreign-key pick lists.

#include "controls/MStringGrid.h"
#include "controls/MStringGridEditors.h"
#include "controls/MToolBar.h"
#include "controls/imagelist.h"
#include "core/basequery.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "dbms/mysql/mysqldesigntablefrm.h"
#include "dbms/mysql/mysqlstatements.h"
#include "dbms/mysql/mysqltablerowdata.h"
#include "platform/dataset/field.h"
#include "resources/uistrings.h"
#include "shell/designer/designgridparts.h"
#include "shell/designer/designgridsheets.h"
#include "shell/designer/designtablegrids.h"
#include "shell/designer/privilegesfrm.h"
#include "shell/mainimages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QVBoxLayout>
#include <functional>

namespace
{

// Divides the character set's name from its description in a combo item. ShowFieldProperties looks
// an item up by name plus separator, and FieldCharacterSetComboBoxChange cuts the name off before
// it, so items in any other format would break both. With "utf8 -- " as the prefix, an item
// starting "utf8mb4 -- " is not taken for utf8.
const QString CharsetSeparator = QStringLiteral(" -- ");

// The grid's pop-up: Copy, Paste, a divider and Reset, then the tool bar's buttons.
QMenu *CreateGridMenu(TMySQLDesignTableFrame *Frame, TMStringGrid *Grid, QToolBar *Bar,
                      const QString &Part, QAction *&Copy, QAction *&Paste, QAction *&Reset)
{
    // The grid is the menu's parent, so Qt deletes the menu together with the grid.
    auto *menu = new QMenu(Grid);
    // objectName() returns a copy, so the replacement leaves the grid's own name alone:
    // "FieldsGrid" gives the menu the name "FieldsPopupMenu".
    menu->setObjectName(
        Grid->objectName().replace(QStringLiteral("Grid"), QStringLiteral("PopupMenu")));
    // The three row actions go back through the reference parameters, because the caller connects
    // them and later hands them to PopupSheetGridMenu.
    Copy = menu->addAction(UIStrings::CopyRowItem(Part));
    Copy->setObjectName(Grid->objectName() + QStringLiteral("CopyMenu"));
    Paste = menu->addAction(UIStrings::PasteRowItem(Part));
    Paste->setObjectName(Grid->objectName() + QStringLiteral("PasteMenu"));
    menu->addSeparator();
    Reset = menu->addAction(UIStrings::ResetRowItem(Part));
    Reset->setObjectName(Grid->objectName() + QStringLiteral("ResetMenu"));
    Frame->BuildToolBarMenu(menu, Bar, true);
    return menu;
}

// False when the row clipboard holds no rows of that class.
template <class TData> bool PasteRowsOf(TMStringGrid *Grid)
{
    // The class check keeps a copied index row, for example, out of the fields grid. The result
    // tells the caller whether to mark the table as modified.
    if (!Grid->CanPasteRows(CellDataClass<TData>()))
        return false;
    Grid->PasteRows(CellDataClass<TData>());
    return true;
}

} // namespace

// ---- construction ------------------------------------------------------------------------------

void TMySQLDesignTableFrame::CreateFieldsTab()
{
    // Builds the sheet in the order its parts depend on each other: tool bar, grid, property
    // panel, then the menu, which takes over the tool bar's buttons. The editors' change signals
    // are connected at the very end.
    FieldsTab = CreateGridSheet(QStringLiteral("FieldsTab"), FieldsToolBar,
                                QStringLiteral("FieldsToolBar"));
    QToolBar *bar = FieldsToolBar;
    AddFieldSheetButtons(this, bar, FixedColsImages->Icon(PrimaryKeyImage));

    FieldsSplitter = new QSplitter(Qt::Vertical, FieldsTab);
    FieldsSplitter->setObjectName(QStringLiteral("FieldsSplitter"));
    FieldsTab->layout()->addWidget(FieldsSplitter);
    FieldsGrid = CreateSheetGrid(FieldsSplitter, QStringLiteral("FieldsGrid"),
                                 {UIStrings::NameColumn(), UIStrings::TypeColumn(),
                                  UIStrings::LengthColumn(), UIStrings::DecimalsColumn(),
                                  UIStrings::AllowNullColumn()},
                                 110);
    // Adds row dragging to the options the grid already has. A finished move is reported to
    // FieldsGridColRowMoved.
    FieldsGrid->SetOptions(FieldsGrid->Options() | goRowMoving);
    FieldsGrid->ColumnFromGridColumn(FieldTypeCol)->ButtonStyle = cbsPickList;
    FieldsGrid->ColumnFromGridColumn(FieldAllowNullCol)->ButtonStyle = cbsCheckboxColumn;
    // The image index that FieldsGridGetFixedColImage returns is a position in this list.
    FieldsGrid->SetFixedColsImageList(FixedColsImages);
    FieldsSplitter->addWidget(FieldsGrid);

    FieldPageControl = new QTabWidget(FieldsSplitter);
    FieldPageControl->setObjectName(QStringLiteral("FieldPageControl"));
    FieldsSplitter->addWidget(FieldPageControl);
    // These are weights, not a fixed 3 to 2 split: QSplitter multiplies a stretch factor by the
    // pane's initial size.
    FieldsSplitter->setStretchFactor(0, 3);
    FieldsSplitter->setStretchFactor(1, 2);

    // Created without a parent, since addTab below takes the page over. It gets no layout either:
    // UpdateFieldPropertyControls places the controls by hand, so a control added here needs an
    // entry in that method's table too.
    FieldPropertiesTab = new QWidget;
    FieldPropertiesTab->setObjectName(QStringLiteral("FieldPropertiesTab"));
    QWidget *panel = FieldPropertiesTab;
    // Gives the label an object name and makes it a child of the panel, which then deletes it.
    const auto label = [panel](const QString &Name, const QString &Text) {
        auto *l = new QLabel(Text, panel);
        l->setObjectName(Name);
        return l;
    };
    const auto check = [panel](const QString &Name, const QString &Text) {
        auto *c = new QCheckBox(Text, panel);
        c->setObjectName(Name);
        return c;
    };
    FieldDefaultLabel = label(QStringLiteral("FieldDefaultLabel"), UIStrings::DefaultLabel());
    FieldDefaultComboBox = new QComboBox(panel);
    FieldDefaultComboBox->setObjectName(QStringLiteral("FieldDefaultComboBox"));
    // The default is free text with three suggestions: nothing, NULL and the empty string.
    // NoInsert keeps typed defaults from piling up in the list.
    FieldDefaultComboBox->setEditable(true);
    FieldDefaultComboBox->setInsertPolicy(QComboBox::NoInsert);
    FieldDefaultComboBox->addItems(
        {QString(), UIStrings::NullDefault(), UIStrings::EmptyStringDefault()});
    FieldCommentLabel = label(QStringLiteral("FieldCommentLabel"), UIStrings::CommentLabel());
    FieldCommentEdit = new QLineEdit(panel);
    FieldCommentEdit->setObjectName(QStringLiteral("FieldCommentEdit"));
    FieldAutoIncrementCheckBox =
        check(QStringLiteral("FieldAutoIncrementCheckBox"), UIStrings::AutoIncrementCheck());
    FieldUnsignedCheckBox =
        check(QStringLiteral("FieldUnsignedCheckBox"), UIStrings::UnsignedCheck());
    FieldZeroFillCheckBox =
        check(QStringLiteral("FieldZeroFillCheckBox"), UIStrings::ZeroFillCheck());
    FieldCharacterSetLabel =
        label(QStringLiteral("FieldCharacterSetLabel"), UIStrings::CharacterSetLabel());
    FieldCharacterSetComboBox = new QComboBox(panel);
    FieldCharacterSetComboBox->setObjectName(QStringLiteral("FieldCharacterSetComboBox"));
    FieldCollationLabel = label(QStringLiteral("FieldCollationLabel"), UIStrings::CollationLabel());
    FieldCollationComboBox = new QComboBox(panel);
    FieldCollationComboBox->setObjectName(QStringLiteral("FieldCollationComboBox"));
    // No layout sizes these editors, and UpdateFieldPropertyControls just moves and hides them, so
    // they get their width here once. The check boxes are left out of this loop.
    for (QWidget *editor :
         std::initializer_list<QWidget *>{FieldDefaultComboBox, FieldCommentEdit,
                                          FieldCharacterSetComboBox, FieldCollationComboBox})
        editor->resize(260, editor->sizeHint().height());
    FieldPageControl->addTab(FieldPropertiesTab, UIStrings::FieldPropertiesTab());

    FieldSecurityTab = new QWidget;
    FieldSecurityTab->setObjectName(QStringLiteral("FieldSecurityTab"));
    auto *securityLayout = new QVBoxLayout(FieldSecurityTab);
    securityLayout->setContentsMargins(0, 0, 0, 0);
    FieldPrivilegesFrame = new TPrivilegesFrame(FieldSecurityTab);
    FieldPrivilegesFrame->setObjectName(QStringLiteral("FieldPrivilegesFrame"));
    FieldPrivilegesFrame->SetToolBarVisible(false);
    // These four are the privileges MySQL can grant on single columns. The second text of a pair
    // is the SQL keyword, the first the translated caption.
    FieldPrivilegesFrame->SetPrivilegeItems({{UIStrings::InsertPrivilege(), "INSERT"},
                                             {UIStrings::SelectPrivilege(), "SELECT"},
                                             {UIStrings::UpdatePrivilege(), "UPDATE"},
                                             {UIStrings::ReferencesPrivilege(), "REFERENCES"}});
    FieldPrivilegesFrame->SetShowGrantOption(false);
    // The frame passes itself, which is not needed: FieldPrivilegesChange reads the member frame
    // and stores the result in the selected field.
    FieldPrivilegesFrame->OnPrivilegesChange = [this](TPrivilegesFrame *) {
        FieldPrivilegesChange();
    };
    securityLayout->addWidget(FieldPrivilegesFrame);
    FieldPageControl->addTab(FieldSecurityTab, UIStrings::FieldSecurityTab());

    PageControl->addTab(FieldsTab, UIStrings::FieldsTab());

    // The menu has to exist before the lines below, which connect the actions it returns through
    // the last three arguments.
    FieldsPopupMenu = CreateGridMenu(this, FieldsGrid, bar, UIStrings::FieldPart(),
                                     FieldsGridCopyMenu, FieldsGridPasteMenu, FieldsGridResetMenu);
    connect(FieldsGridCopyMenu, &QAction::triggered, this, [this] { FieldsGridCopyMenuClick(); });
    connect(FieldsGridPasteMenu, &QAction::triggered, this, [this] { FieldsGridPasteMenuClick(); });
    connect(FieldsGridResetMenu, &QAction::triggered, this, [this] { FieldsGridResetMenuClick(); });
    connect(FieldsGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &Pos) { FieldsGridContextPopup(Pos); });
    // The key travels by reference through the filter and FieldsGridKeyDown to RunGridRowKey, so a
    // handler further down can change it for its caller.
    FieldsGrid->installEventFilter(
        new TGridKeyFilter(FieldsGrid, [this](int &Key, Qt::KeyboardModifiers Shift) {
            FieldsGridKeyDown(Key, Shift);
        }));
    using namespace std::placeholders;
    // The grid's On... members are plain assignments, unlike Qt connections: assigning one again
    // replaces the handler. std::bind forwards its placeholders, so handlers with reference
    // parameters, such as the image index or the editor pointer, can still write their results
    // back.
    FieldsGrid->OnRowSelectChanged =
        std::bind(&TMySQLDesignTableFrame::FieldsGridRowSelectChanged, this, _1, _2, _3);
    FieldsGrid->OnFixedCellClick =
        std::bind(&TMySQLDesignTableFrame::FieldsGridFixedCellClick, this, _1, _2, _3);
    FieldsGrid->OnGetFixedColImage =
        std::bind(&TMySQLDesignTableFrame::FieldsGridGetFixedColImage, this, _1, _2, _3, _4, _5);
    FieldsGrid->OnColRowMoved =
        std::bind(&TMySQLDesignTableFrame::FieldsGridColRowMoved, this, _1, _2, _3, _4);
    FieldsGrid->OnColRowExchanged =
        std::bind(&TMySQLDesignTableFrame::FieldsGridColRowExchanged, this, _1, _2, _3, _4);
    FieldsGrid->OnSelectEditor =
        std::bind(&TMySQLDesignTableFrame::FieldsGridSelectEditor, this, _1, _2, _3, _4);
    FieldsGrid->OnEditorTextChanged =
        std::bind(&TMySQLDesignTableFrame::FieldsGridEditorTextChanged, this, _1, _2, _3, _4);
    FieldsGrid->OnGridBeforePaste =
        std::bind(&TMySQLDesignTableFrame::FieldsGridGridBeforePaste, this, _1, _2, _3);
    // itemChanged also fires when code writes a cell, not just after typing. GridCellChanged sorts
    // that out with the Ready flag.
    connect(FieldsGrid, &QTableWidget::itemChanged, this, [this] { GridCellChanged(); });

    // Connected after the combo box got its items, so filling it above does not reach the handler.
    // editTextChanged covers typed text as well as a picked suggestion.
    connect(FieldDefaultComboBox, &QComboBox::editTextChanged, this,
            [this] { FieldDefaultComboBoxChange(); });
    connect(FieldCommentEdit, &QLineEdit::textChanged, this, [this] { FieldCommentEditChange(); });
    connect(FieldAutoIncrementCheckBox, &QCheckBox::toggled, this,
            [this] { FieldAutoIncrementCheckBoxChange(); });
    connect(FieldUnsignedCheckBox, &QCheckBox::toggled, this,
            [this] { FieldUnsignedCheckBoxChange(); });
    connect(FieldZeroFillCheckBox, &QCheckBox::toggled, this,
            [this] { FieldZeroFillCheckBoxChange(); });
    // currentIndexChanged fires for changes made by code too, which is why ShowFieldProperties
    // turns Ready off while it sets these boxes.
    connect(FieldCharacterSetComboBox, &QComboBox::currentIndexChanged, this,
            [this] { FieldCharacterSetComboBoxChange(); });
    connect(FieldCollationComboBox, &QComboBox::currentIndexChanged, this,
            [this] { FieldCollationComboBoxChange(); });
}

void TMySQLDesignTableFrame::CreateIndexesTab()
{
    // Follows the pattern of CreateFieldsTab without a property panel: what an index has beyond
    // its cell texts sits in the TMySQLIndexData of its name cell.
    IndexesTab = CreateGridSheet(QStringLiteral("IndexesTab"), IndexesToolBar,
                                 QStringLiteral("IndexesToolBar"));
    QToolBar *bar = IndexesToolBar;
    AddIndexBtn = AddSheetButton(bar, QStringLiteral("AddIndexBtn"), UIStrings::AddIndex(),
                                 MainImages::NewObject, this, [this] { AddIndexBtnClick(); });
    DeleteIndexBtn = AddSheetButton(bar, QStringLiteral("DeleteIndexBtn"), UIStrings::DeleteIndex(),
                                    MainImages::Delete, this, [this] { DeleteIndexBtnClick(); });
    IndexesGrid = CreateSheetGrid(IndexesTab, QStringLiteral("IndexesGrid"),
                                  {UIStrings::NameColumn(), UIStrings::FieldsColumn(),
                                   UIStrings::TypeColumn(), UIStrings::MethodColumn()},
                                  110);
    IndexesTab->layout()->addWidget(IndexesGrid);
    // An index can cover several fields, so this column opens a list with check marks. The ticked
    // names are kept in TMySQLIndexData::Columns by the two editor handlers below.
    IndexesGrid->SetChecksListColumn(IndexFieldsCol, true);
    // The empty first entry lets the user clear the type again. The method list has one for the
    // same reason.
    IndexesGrid->ColumnFromGridColumn(IndexTypeCol)->PickList = {"", "UNIQUE", "FULLTEXT"};
    IndexesGrid->ColumnFromGridColumn(IndexTypeCol)->ButtonStyle = cbsPickList;
    IndexesGrid->ColumnFromGridColumn(IndexMethodCol)->PickList = {"", "BTREE", "HASH"};
    IndexesGrid->ColumnFromGridColumn(IndexMethodCol)->ButtonStyle = cbsPickList;
    PageControl->addTab(IndexesTab, UIStrings::IndexesTab());

    IndexesPopupMenu =
        CreateGridMenu(this, IndexesGrid, bar, UIStrings::IndexPart(), IndexesGridCopyMenu,
                       IndexesGridPasteMenu, IndexesGridResetMenu);
    connect(IndexesGridCopyMenu, &QAction::triggered, this, [this] { IndexesGridCopyMenuClick(); });
    connect(IndexesGridPasteMenu, &QAction::triggered, this,
            [this] { IndexesGridPasteMenuClick(); });
    connect(IndexesGridResetMenu, &QAction::triggered, this,
            [this] { IndexesGridResetMenuClick(); });
    connect(IndexesGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &Pos) { IndexesGridContextPopup(Pos); });
    IndexesGrid->installEventFilter(
        new TGridKeyFilter(IndexesGrid, [this](int &Key, Qt::KeyboardModifiers Shift) {
            IndexesGridKeyDown(Key, Shift);
        }));
    using namespace std::placeholders;
    IndexesGrid->OnSelectEditor =
        std::bind(&TMySQLDesignTableFrame::IndexesGridSelectEditor, this, _1, _2, _3, _4);
    IndexesGrid->OnEditorTextChanged =
        std::bind(&TMySQLDesignTableFrame::IndexesGridEditorTextChanged, this, _1, _2, _3, _4);
    IndexesGrid->OnGridBeforePaste =
        std::bind(&TMySQLDesignTableFrame::IndexesGridGridBeforePaste, this, _1, _2, _3);
    // Refreshes the list of field names as soon as the cell is entered, before an editor needs it.
    IndexesGrid->OnSelectCell =
        std::bind(&TMySQLDesignTableFrame::IndexesGridSelectCell, this, _1, _2, _3, _4);
    connect(IndexesGrid, &QTableWidget::itemChanged, this, [this] { GridCellChanged(); });
}

void TMySQLDesignTableFrame::CreateForeignKeysTab()
{
    // Same pattern as the index sheet, but the lists of referenced tables and fields depend on the
    // row and are loaded from the server when a cell is selected.
    ForeignKeysTab = CreateGridSheet(QStringLiteral("ForeignKeysTab"), ForeignKeysToolBar,
                                     QStringLiteral("ForeignKeysToolBar"));
    QToolBar *bar = ForeignKeysToolBar;
    AddForeignKeyBtn =
        AddSheetButton(bar, QStringLiteral("AddForeignKeyBtn"), UIStrings::AddForeignKey(),
                       MainImages::NewObject, this, [this] { AddForeignKeyBtnClick(); });
    DeleteForeignKeyBtn =
        AddSheetButton(bar, QStringLiteral("DeleteForeignKeyBtn"), UIStrings::DeleteForeignKey(),
                       MainImages::Delete, this, [this] { DeleteForeignKeyBtnClick(); });
    ForeignKeysGrid = CreateSheetGrid(ForeignKeysTab, QStringLiteral("ForeignKeysGrid"),
                                      {UIStrings::NameColumn(), UIStrings::FieldsColumn(),
                                       UIStrings::RefDatabaseColumn(), UIStrings::RefTableColumn(),
                                       UIStrings::RefFieldsColumn(), UIStrings::OnDeleteColumn(),
                                       UIStrings::OnUpdateColumn()},
                                      110);
    ForeignKeysTab->layout()->addWidget(ForeignKeysGrid);
    // Two check lists share the grid: the ticks of the first belong to the data's Columns, those
    // of the second to its ReferencedColumns.
    ForeignKeysGrid->SetChecksListColumn(ForeignKeyFieldsCol, true);
    ForeignKeysGrid->SetChecksListColumn(RefFieldsCol, true);
    for (const int col : {RefDatabaseCol, RefTableCol, OnDeleteCol, OnUpdateCol})
        ForeignKeysGrid->ColumnFromGridColumn(col)->ButtonStyle = cbsPickList;
    // The two action columns have fixed choices, with an empty one for no explicit action. The
    // table column gets its list later, from EnsureRefTables.
    for (const int col : {OnDeleteCol, OnUpdateCol})
        ForeignKeysGrid->ColumnFromGridColumn(col)->PickList = {"", "RESTRICT", "CASCADE",
                                                                "SET NULL", "NO ACTION"};
    PageControl->addTab(ForeignKeysTab, UIStrings::ForeignKeysTab());

    ForeignKeysPopupMenu =
        CreateGridMenu(this, ForeignKeysGrid, bar, UIStrings::ForeignKeyPart(),
                       ForeignKeysGridCopyMenu, ForeignKeysGridPasteMenu, ForeignKeysGridResetMenu);
    connect(ForeignKeysGridCopyMenu, &QAction::triggered, this,
            [this] { ForeignKeysGridCopyMenuClick(); });
    connect(ForeignKeysGridPasteMenu, &QAction::triggered, this,
            [this] { ForeignKeysGridPasteMenuClick(); });
    connect(ForeignKeysGridResetMenu, &QAction::triggered, this,
            [this] { ForeignKeysGridResetMenuClick(); });
    connect(ForeignKeysGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &Pos) { ForeignKeysGridContextPopup(Pos); });
    ForeignKeysGrid->installEventFilter(
        new TGridKeyFilter(ForeignKeysGrid, [this](int &Key, Qt::KeyboardModifiers Shift) {
            ForeignKeysGridKeyDown(Key, Shift);
        }));
    using namespace std::placeholders;
    ForeignKeysGrid->OnSelectEditor =
        std::bind(&TMySQLDesignTableFrame::ForeignKeysGridSelectEditor, this, _1, _2, _3, _4);
    ForeignKeysGrid->OnEditorTextChanged =
        std::bind(&TMySQLDesignTableFrame::ForeignKeysGridEditorTextChanged, this, _1, _2, _3, _4);
    ForeignKeysGrid->OnGridBeforePaste =
        std::bind(&TMySQLDesignTableFrame::ForeignKeysGridGridBeforePaste, this, _1, _2, _3);
    // This handler does the server lookups for the table and field lists, so they are in place
    // when an editor opens on the cell.
    ForeignKeysGrid->OnSelectCell =
        std::bind(&TMySQLDesignTableFrame::ForeignKeysGridSelectCell, this, _1, _2, _3, _4);
    connect(ForeignKeysGrid, &QTableWidget::itemChanged, this, [this] { GridCellChanged(); });
}

// ---- helpers -----------------------------------------------------------------------------------

void TMySQLDesignTableFrame::GridCellChanged()
{
    // Ready is the frame's shared guard: while it is false, cells and editors are being set by
    // code, and change handlers must not take that for the user's work. Without the test, loading
    // a table would already mark it as modified.
    if (Ready)
        SetModified(true);
}

QStringList TMySQLDesignTableFrame::FieldNames() const
{
    // Reads the names from the grid and not from the server, so fields that were just added or
    // renamed can be picked for indexes and foreign keys before they are saved.
    return GridColumnTexts(FieldsGrid, FieldNameCol);
}

TMySQLFieldData *TMySQLDesignTableFrame::FieldData(int Row) const
{
    // A field's data object hangs on its name cell. Heading rows and rows past the end give null,
    // as does a cell without data or with data of another class, so callers have to test the
    // result. With one fixed row, row 0 gives null and row 1 is the first field.
    if (Row < FieldsGrid->FixedRows() || Row >= FieldsGrid->RowCount())
        return nullptr;
    return dynamic_cast<TMySQLFieldData *>(FieldsGrid->GetCellData(FieldNameCol, Row));
}

TMySQLFieldData *TMySQLDesignTableFrame::CurrentFieldData() const
{
    // Null when no data row is selected. The panel's handlers rely on this to drop a change that
    // has no field to go to.
    return FieldsGrid->IsDataRowSelected() ? FieldData(FieldsGrid->Row()) : nullptr;
}

// ---- field panel -------------------------------------------------------------------------------

void TMySQLDesignTableFrame::FieldsGridRowSelectChanged(QObject *Sender, int OldRow, int NewRow)
{
    Q_UNUSED(Sender);
    Q_UNUSED(OldRow);
    Q_UNUSED(NewRow);
    // Rows also change while the grid is being filled. The panel is not reloaded for those.
    if (Ready)
        ShowFieldProperties();
}

void TMySQLDesignTableFrame::ShowFieldProperties()
{
    // Copies the selected field's data into the panel, the key button and the privileges frame.
    // This is the opposite direction to the Field...Change handlers, which write the panel back
    // into the same object.
    TMySQLFieldData *data = CurrentFieldData();
    if (!data) {
        // Without a field the editors keep their last values but accept no input.
        FieldPropertiesTab->setEnabled(false);
        return;
    }
    // Setting the editors fires their change signals, which would write half-loaded values back
    // into the data. The old state is restored instead of plain true, because a caller may already
    // have Ready turned off.
    const bool ready = Ready;
    Ready = false;
    PrimaryKeyBtn->defaultAction()->setChecked(data->InPrimaryKey);
    FieldDefaultComboBox->setEditText(data->Default);
    FieldCommentEdit->setText(data->Comment);
    FieldAutoIncrementCheckBox->setChecked(data->AutoIncrement);
    FieldUnsignedCheckBox->setChecked(data->Unsigned);
    FieldZeroFillCheckBox->setChecked(data->ZeroFill);
    // No character set selects the first item. Otherwise the separator belongs to the search text,
    // so that a name cannot match a longer one that begins with it.
    int charset = data->CharacterSet.isEmpty()
                      ? 0
                      : FieldCharacterSetComboBox->findText(data->CharacterSet + CharsetSeparator,
                                                            Qt::MatchStartsWith);
    if (charset < 0 && !data->CharacterSet.isEmpty()) {
        FieldCharacterSetComboBox->addItem(data->CharacterSet);
        charset = FieldCharacterSetComboBox->count() - 1;
    }
    FieldCharacterSetComboBox->setCurrentIndex(charset);
    // Has to follow the character set, whose collations it lists. The handler that normally
    // refills the box returns at once while Ready is false, hence the direct call.
    FillCollations(FieldCollationComboBox, data->CharacterSet);
    int collation = FieldCollationComboBox->findText(data->Collation);
    // A collation the list does not offer is appended, so the panel shows what the field really
    // has and not a blank.
    if (collation < 0 && !data->Collation.isEmpty()) {
        FieldCollationComboBox->addItem(data->Collation);
        collation = FieldCollationComboBox->count() - 1;
    }
    // findText gives -1 for a miss, and qMax turns that into the first entry. Index -1 would leave
    // the box without a selection.
    FieldCollationComboBox->setCurrentIndex(qMax(0, collation));
    FieldPrivilegesFrame->SetUsersPrivileges(data->Privileges);
    Ready = ready;
    // The type lives in the grid cell and not in the field's data, so the choice of controls is
    // made from the cell's text.
    UpdateFieldPropertyControls(FieldsGrid->Cells(FieldTypeCol, FieldsGrid->Row()).trimmed(), true);
}

void TMySQLDesignTableFrame::UpdateFieldPropertyControls(const QString &TypeText, bool Enabled)
{
    // Decides which property editors suit the type and stacks them without gaps. It touches
    // widgets only: a field changed from int to varchar hides Unsigned, but its data keeps the
    // flag.
    FieldPropertiesTab->setEnabled(Enabled);
    // Types are compared as whole words in lower case, so "INT" counts as an integer. The text
    // must be the bare type: "int unsigned" or "int(11)" would match no group and end in the last
    // branch.
    const QString t = TypeText.toLower();
    const auto oneOf = [&t](std::initializer_list<const char *> Words) {
        return std::any_of(Words.begin(), Words.end(),
                           [&t](const char *W) { return t == QLatin1String(W); });
    };
    enum Row { Default, Comment, AutoIncrement, Unsigned, ZeroFill, Charset, Collation };
    // Auto-increment is offered for integers, the unsigned and zero-fill flags for numbers in
    // general, character set and collation for text. The blob types get just a comment. A type not
    // named here, such as date, shows default and comment.
    QList<Row> rows;
    if (oneOf({"tinyint", "smallint", "int", "integer", "bigint", "mediumint"}))
        rows = {Default, Comment, AutoIncrement, Unsigned, ZeroFill};
    else if (oneOf({"numeric", "decimal", "float", "double", "real"}))
        rows = {Default, Comment, Unsigned, ZeroFill};
    else if (oneOf(
                 {"char", "varchar", "tinytext", "mediumtext", "text", "longtext", "enum", "set"}))
        rows = {Default, Comment, Charset, Collation};
    else if (oneOf({"tinyblob", "blob", "mediumblob", "longblob"}))
        rows = {Comment};
    else
        rows = {Default, Comment};

    // The order of this table is the order on screen; the order within rows does not matter. The
    // check boxes carry their own text and so have no separate label.
    const struct {
        Row Kind;
        QLabel *Label;
        QWidget *Editor;
    } controls[] = {{Default, FieldDefaultLabel, FieldDefaultComboBox},
                    {Comment, FieldCommentLabel, FieldCommentEdit},
                    {AutoIncrement, nullptr, FieldAutoIncrementCheckBox},
                    {Unsigned, nullptr, FieldUnsignedCheckBox},
                    {ZeroFill, nullptr, FieldZeroFillCheckBox},
                    {Charset, FieldCharacterSetLabel, FieldCharacterSetComboBox},
                    {Collation, FieldCollationLabel, FieldCollationComboBox}};
    constexpr int EditorLeft = 110;
    // Worked through for decimal: default at 8, comment at 36, unsigned at 64, zero fill at 92.
    // Auto-increment is skipped in between and takes no space, because top grows only for shown
    // controls.
    int top = 8;
    for (const auto &control : controls) {
        const bool shown = rows.contains(control.Kind);
        control.Editor->setVisible(shown);
        if (control.Label)
            control.Label->setVisible(shown);
        if (!shown)
            continue;
        control.Editor->move(EditorLeft, top);
        // Four pixels lower than the editor, so the label's text lines up with the text inside the
        // frame.
        if (control.Label)
            control.Label->move(8, top + 4);
        top += 28;
    }
}

void TMySQLDesignTableFrame::FieldDefaultComboBoxChange()
{
    // Ready is false while ShowFieldProperties fills the box; storing the text then would mark the
    // table as modified just because another row was selected.
    if (!Ready)
        return;
    if (TMySQLFieldData *data = CurrentFieldData()) {
        // Stored as typed, without trimming, because blanks can be part of a default value. The
        // comment below is trimmed.
        data->Default = FieldDefaultComboBox->currentText();
        SetModified(true);
    }
}

void TMySQLDesignTableFrame::FieldCommentEditChange()
{
    if (!Ready)
        return;
    if (TMySQLFieldData *data = CurrentFieldData()) {
        // Blanks around the comment are dropped from the data, while the edit box keeps them until
        // the field is shown again.
        data->Comment = FieldCommentEdit->text().trimmed();
        SetModified(true);
    }
}

void TMySQLDesignTableFrame::FieldAutoIncrementCheckBoxChange()
{
    if (!Ready)
        return;
    TMySQLFieldData *data = CurrentFieldData();
    if (!data)
        return;
    // Ticking the box takes the flag from the other fields; unticking it changes this field alone.
    // The panel shows just the selected field, so the others need no refresh.
    data->AutoIncrement = FieldAutoIncrementCheckBox->isChecked();
    // One auto-increment column per table.
    if (data->AutoIncrement)
        for (int row = FieldsGrid->FixedRows(); row < FieldsGrid->RowCount(); ++row)
            if (TMySQLFieldData *other = FieldData(row); other && other != data)
                other->AutoIncrement = false;
    SetModified(true);
}

void TMySQLDesignTableFrame::FieldUnsignedCheckBoxChange()
{
    if (!Ready)
        return;
    if (TMySQLFieldData *data = CurrentFieldData()) {
        // The flag goes straight into the data object on the name cell. No grid cell shows it, so
        // itemChanged would not report it and SetModified has to be called here.
        data->Unsigned = FieldUnsignedCheckBox->isChecked();
        SetModified(true);
    }
}

void TMySQLDesignTableFrame::FieldZeroFillCheckBoxChange()
{
    if (!Ready)
        return;
    if (TMySQLFieldData *data = CurrentFieldData()) {
        // As with Unsigned, the flag has no cell of its own in the grid, so the table is marked as
        // modified by hand.
        data->ZeroFill = FieldZeroFillCheckBox->isChecked();
        SetModified(true);
    }
}

void TMySQLDesignTableFrame::FieldCharacterSetComboBoxChange()
{
    if (!Ready)
        return;
    TMySQLFieldData *data = CurrentFieldData();
    if (!data)
        return;
    // Takes the part before the separator: "latin1 -- cp1252 West European" is stored as "latin1".
    // An item without a separator is stored whole, and the blank item gives an empty name.
    data->CharacterSet =
        FieldCharacterSetComboBox->currentText().section(CharsetSeparator, 0, 0).trimmed();
    FillCollations(FieldCollationComboBox, data->CharacterSet);
    // A collation of another character set would make the column definition fail.
    const int kept = FieldCollationComboBox->findText(data->Collation);
    // Index 0 is the blank entry and -1 means not found, so just a real match is kept. After a
    // change from utf8mb4 to latin1, "utf8mb4_bin" is not found and the field's collation is
    // cleared.
    if (kept > 0) {
        // Selecting the kept collation must not come back as a change by the user. Ready can be
        // set to plain true afterwards, since the method returned at the top if it was false.
        Ready = false;
        FieldCollationComboBox->setCurrentIndex(kept);
        Ready = true;
    } else {
        data->Collation.clear();
    }
    SetModified(true);
}

void TMySQLDesignTableFrame::FieldCollationComboBoxChange()
{
    if (!Ready)
        return;
    if (TMySQLFieldData *data = CurrentFieldData()) {
        // The blank entry is stored as an empty collation.
        data->Collation = FieldCollationComboBox->currentText().trimmed();
        SetModified(true);
    }
}

void TMySQLDesignTableFrame::FieldPrivilegesChange()
{
    if (!Ready)
        return;
    if (TMySQLFieldData *data = CurrentFieldData()) {
        // Reads the frame's complete privileges and replaces the field's old value, so single
        // changes need no tracking.
        data->Privileges = FieldPrivilegesFrame->GetUsersPrivileges();
        SetModified(true);
    }
}

// ---- primary key -------------------------------------------------------------------------------

void TMySQLDesignTableFrame::SetPrimaryKey(int Row, bool On)
{
    // Adds a field to the primary key or takes it out, and keeps the positions running from 1
    // without gaps. A row without data, or one already in the wanted state, is left alone, so
    // repeating a call cannot number a field twice.
    TMySQLFieldData *data = FieldData(Row);
    if (!data || data->InPrimaryKey == On)
        return;
    if (On) {
        // The new field joins the end of the key: with positions 1 and 2 taken it gets 3, and the
        // first key field gets 1.
        int highest = 0;
        for (int row = FieldsGrid->FixedRows(); row < FieldsGrid->RowCount(); ++row)
            if (const TMySQLFieldData *key = FieldData(row); key && key->InPrimaryKey)
                highest = qMax(highest, key->PrimaryKeyPosition);
        data->InPrimaryKey = true;
        data->PrimaryKeyPosition = highest + 1;
        // A key column cannot hold NULL.
        FieldsGrid->SetCells(FieldAllowNullCol, Row, GridFlag(false));
    } else {
        // Closes the gap before the field gives up its own position. With a at 1, b at 2 and c at
        // 3, removing b moves c to 2 and leaves a. The field itself is skipped, since it gets -1
        // below.
        const int removed = data->PrimaryKeyPosition;
        for (int row = FieldsGrid->FixedRows(); row < FieldsGrid->RowCount(); ++row)
            if (TMySQLFieldData *key = FieldData(row);
                key && key != data && key->InPrimaryKey && key->PrimaryKeyPosition >= removed)
                --key->PrimaryKeyPosition;
        data->InPrimaryKey = false;
        data->PrimaryKeyPosition = -1;
    }
    // The key image and number are painted in the row header from the data. Changing the data
    // alone repaints nothing.
    FieldsGrid->verticalHeader()->viewport()->update();
    PrimaryKeyBtn->defaultAction()->setChecked(data->InPrimaryKey);
    SetModified(true);
}

void TMySQLDesignTableFrame::PrimaryKeyBtnClick()
{
    // The new state is derived from the field's data and not from the button, so the button and a
    // click on the row header can share this method.
    if (TMySQLFieldData *data = CurrentFieldData())
        SetPrimaryKey(FieldsGrid->Row(), !data->InPrimaryKey);
    else
        PrimaryKeyBtn->defaultAction()->setChecked(false);
}

void TMySQLDesignTableFrame::FieldsGridFixedCellClick(QObject *Sender, int ACol, int ARow)
{
    Q_UNUSED(Sender);
    // Clicks on the heading or the corner do not belong to a field and are ignored.
    if (!IsFixedColDataCell(FieldsGrid, ACol, ARow))
        return;
    // PrimaryKeyBtnClick works on the current row, so the clicked row has to become current first.
    FieldsGrid->SetRow(ARow);
    PrimaryKeyBtnClick();
}

void TMySQLDesignTableFrame::FieldsGridGetFixedColImage(QObject *Sender, int ACol, int ARow,
                                                        int &ImageIndex, int &Number)
{
    Q_UNUSED(Sender);
    Q_UNUSED(ACol);
    // Both output parameters keep the caller's values for a field outside the key. The number
    // shows the field's place in the key, which can differ from the order of the rows.
    if (const TMySQLFieldData *data = FieldData(ARow); data && data->InPrimaryKey) {
        ImageIndex = PrimaryKeyImage;
        Number = data->PrimaryKeyPosition;
    }
}

// ---- rows --------------------------------------------------------------------------------------

void TMySQLDesignTableFrame::AddFieldRow(int At)
{
    // Common end of adding and inserting: makes the new row current, gives it fresh data and shows
    // it in the panel.
    FieldsGrid->InsertRow(At);
    FieldsGrid->SetRow(At);
    FieldsGrid->SetCells(FieldAllowNullCol, At, QStringLiteral("0"));
    // A new field allows NULL: the cell ends at "1". Joining the primary key takes that away again
    // in SetPrimaryKey.
    FieldsGrid->SetCells(FieldAllowNullCol, At, QStringLiteral("1"));
    // FieldData finds no field in the row until this object is attached, so it has to come before
    // ShowFieldProperties, which would otherwise disable the panel.
    FieldsGrid->SetCellData(FieldNameCol, At, new TMySQLFieldData());
    FieldsGrid->SetEditorMode(false);
    FieldsGrid->SetCol(FieldNameCol);
    // Called directly because the row became current before it had data, so a reload triggered by
    // SetRow found no field to show.
    ShowFieldProperties();
    SetModified(true);
    FocusNewGridRow(FieldsGrid, At);
}

void TMySQLDesignTableFrame::AddFieldBtnClick()
{
    // The row count is the index just past the last row, so the field is appended.
    AddFieldRow(FieldsGrid->RowCount());
}

void TMySQLDesignTableFrame::InsertFieldBtnClick()
{
    // The new field takes the selected row's place and pushes that row down. Without a selected
    // row it is appended.
    AddFieldRow(FieldsGrid->IsDataRowSelected() ? FieldsGrid->Row() : FieldsGrid->RowCount());
}

void TMySQLDesignTableFrame::ConfirmDeleteRow(TMStringGrid *Grid, const QString &Question)
{
    // The question may be declined, so the table counts as modified only if the helper reports a
    // deletion.
    if (DeleteAskedGridRow(this, Grid, Question))
        SetModified(true);
}

void TMySQLDesignTableFrame::DeleteFieldBtnClick()
{
    if (!FieldsGrid->IsDataRowSelected())
        return;
    // Fields do not go through ConfirmDeleteRow, because the key positions must be corrected
    // between the question and the deletion.
    const int row = FieldsGrid->Row();
    const TMySQLFieldData *data = FieldData(row);
    if (!ConfirmGridRowDelete(this, UIStrings::ConfirmDeleteField(GridRowName(FieldsGrid, row))))
        return;
    // The key fields after it close the gap.
    if (data && data->InPrimaryKey)
        for (int r = FieldsGrid->FixedRows(); r < FieldsGrid->RowCount(); ++r)
            if (TMySQLFieldData *key = FieldData(r);
                key && key != data && key->InPrimaryKey &&
                key->PrimaryKeyPosition >= data->PrimaryKeyPosition)
                --key->PrimaryKeyPosition;
    // Comes after the renumbering, which reads the position from this row's data. Deleting the
    // first of three key fields has by now turned 2 and 3 into 1 and 2. Neither data nor row may
    // be used for the old field after this line.
    FieldsGrid->DeleteRow(row);
    SetModified(true);
    // Another field may be current now, or none; the panel would otherwise go on showing the
    // deleted one.
    ShowFieldProperties();
}

void TMySQLDesignTableFrame::MoveUpBtnClick()
{
    // -1 stands for one row up and 1 for one row down. A move that did not take place leaves the
    // table unmodified.
    if (MoveSheetGridRow(FieldsGrid, -1))
        SetModified(true);
}

void TMySQLDesignTableFrame::MoveDownBtnClick()
{
    if (MoveSheetGridRow(FieldsGrid, 1))
        SetModified(true);
}

void TMySQLDesignTableFrame::FieldsGridColRowMoved(QObject *Sender, bool IsColumn, int FromIndex,
                                                   int ToIndex)
{
    Q_UNUSED(Sender);
    Q_UNUSED(IsColumn);
    Q_UNUSED(FromIndex);
    Q_UNUSED(ToIndex);
    // The order of the fields is part of the design, so a move is a change to save. The key needs
    // no renumbering: a position is stored in the field's data and moves with it.
    SetModified(true);
}

void TMySQLDesignTableFrame::FieldsGridColRowExchanged(QObject *Sender, bool IsColumn,
                                                       int FromIndex, int ToIndex)
{
    Q_UNUSED(Sender);
    Q_UNUSED(IsColumn);
    Q_UNUSED(FromIndex);
    Q_UNUSED(ToIndex);
    // An exchange of two rows leaves the key positions alone for the same reason as a move.
    SetModified(true);
}

void TMySQLDesignTableFrame::AddIndexBtnClick()
{
    // The old row count is the index of the row added next. The data object is attached before the
    // row becomes current, and it is needed: without it IndexesGridEditorTextChanged would have no
    // place to store the ticked fields.
    const int row = IndexesGrid->RowCount();
    IndexesGrid->SetRowCount(row + 1);
    IndexesGrid->SetCellData(IndexNameCol, row, new TMySQLIndexData());
    IndexesGrid->SetRow(row);
    IndexesGrid->SetCol(IndexNameCol);
    SetModified(true);
    FocusNewGridRow(IndexesGrid, row);
}

void TMySQLDesignTableFrame::DeleteIndexBtnClick()
{
    // The question names the index, so a selected data row is required before it can be put
    // together.
    if (IndexesGrid->IsDataRowSelected())
        ConfirmDeleteRow(IndexesGrid, UIStrings::ConfirmDeleteIndex(
                                          GridRowName(IndexesGrid, IndexesGrid->Row())));
}

void TMySQLDesignTableFrame::AddForeignKeyBtnClick()
{
    // Works like AddIndexBtnClick. A foreign key row without its data object would lose its ticked
    // fields, since ForeignKeysGridEditorTextChanged returns early for it.
    const int row = ForeignKeysGrid->RowCount();
    ForeignKeysGrid->SetRowCount(row + 1);
    ForeignKeysGrid->SetCellData(ForeignKeyNameCol, row, new TMySQLForeignKeyData());
    ForeignKeysGrid->SetRow(row);
    ForeignKeysGrid->SetCol(ForeignKeyNameCol);
    SetModified(true);
    FocusNewGridRow(ForeignKeysGrid, row);
}

void TMySQLDesignTableFrame::DeleteForeignKeyBtnClick()
{
    // Unlike fields, foreign keys have no numbering to correct, so the shared delete helper is
    // enough.
    if (ForeignKeysGrid->IsDataRowSelected())
        ConfirmDeleteRow(ForeignKeysGrid, UIStrings::ConfirmDeleteForeignKey(GridRowName(
                                              ForeignKeysGrid, ForeignKeysGrid->Row())));
}

// ---- copy, paste, reset ------------------------------------------------------------------------

void TMySQLDesignTableFrame::FieldsGridCopyMenuClick()
{
    // The data class is recorded with the copy; PasteRowsOf asks for the same class before it
    // accepts the rows.
    CopyGridRow(FieldsGrid, CellDataClass<TMySQLFieldData>());
}

void TMySQLDesignTableFrame::FieldsGridPasteMenuClick()
{
    // Nothing suitable on the row clipboard means no change and no reload of the panel.
    if (!PasteRowsOf<TMySQLFieldData>(FieldsGrid))
        return;
    SetModified(true);
    ShowFieldProperties();
}

void TMySQLDesignTableFrame::FieldsGridResetMenuClick()
{
    if (!ResetSelectedGridRow(FieldsGrid))
        return;
    // The reset can change whether the field is in the key, and the row header does not repaint by
    // itself.
    FieldsGrid->verticalHeader()->viewport()->update();
    SetModified(true);
    ShowFieldProperties();
}

void TMySQLDesignTableFrame::FieldsGridGridBeforePaste(QObject *Sender, QString &Text,
                                                       TMStringCellData *Data)
{
    Q_UNUSED(Sender);
    auto *data = dynamic_cast<TMySQLFieldData *>(Data);
    if (!data)
        return;
    // A pasted field is a new one, under a free name; a key field joins the end of the key.
    Text = PastedRowName(FieldsGrid, Text, CopyNameSuffix());
    // The cleared name and the index -1 cut the link to the field it was copied from. With them
    // left in place, the copy would pass for the original column.
    data->Name.clear();
    data->OriginalIndex = -1;
    if (data->InPrimaryKey) {
        // The copy brings the position of its source, which is taken already. Counting the key
        // fields in the grid gives the next one: two key fields make it 3. This relies on
        // positions without gaps, as SetPrimaryKey and DeleteFieldBtnClick keep them.
        int keys = 0;
        for (int row = FieldsGrid->FixedRows(); row < FieldsGrid->RowCount(); ++row)
            if (const TMySQLFieldData *key = FieldData(row); key && key->InPrimaryKey)
                ++keys;
        data->PrimaryKeyPosition = keys + 1;
    }
}

void TMySQLDesignTableFrame::IndexesGridCopyMenuClick()
{
    CopyGridRow(IndexesGrid, CellDataClass<TMySQLIndexData>());
}

void TMySQLDesignTableFrame::IndexesGridPasteMenuClick()
{
    // There is no property panel for indexes, so nothing has to be reloaded after a paste.
    if (PasteRowsOf<TMySQLIndexData>(IndexesGrid))
        SetModified(true);
}

void TMySQLDesignTableFrame::IndexesGridResetMenuClick()
{
    if (ResetSelectedGridRow(IndexesGrid))
        SetModified(true);
}

void TMySQLDesignTableFrame::IndexesGridGridBeforePaste(QObject *Sender, QString &Text,
                                                        TMStringCellData *Data)
{
    Q_UNUSED(Sender);
    // The copied name stays as it is; unlike fields, indexes are not given a free one here.
    Q_UNUSED(Text);
    // The cast goes to the common base class, so the same code serves foreign keys. It resets the
    // link to the original and leaves the rest of the copied data, such as the column list, alone.
    if (auto *data = dynamic_cast<TGridCellData *>(Data)) {
        data->Name.clear();
        data->OriginalIndex = -1;
    }
}

void TMySQLDesignTableFrame::ForeignKeysGridCopyMenuClick()
{
    CopyGridRow(ForeignKeysGrid, CellDataClass<TMySQLForeignKeyData>());
}

void TMySQLDesignTableFrame::ForeignKeysGridPasteMenuClick()
{
    if (PasteRowsOf<TMySQLForeignKeyData>(ForeignKeysGrid))
        SetModified(true);
}

void TMySQLDesignTableFrame::ForeignKeysGridResetMenuClick()
{
    if (ResetSelectedGridRow(ForeignKeysGrid))
        SetModified(true);
}

void TMySQLDesignTableFrame::ForeignKeysGridGridBeforePaste(QObject *Sender, QString &Text,
                                                            TMStringCellData *Data)
{
    // Nothing here is specific to foreign keys: the index handler works on the base class both
    // kinds of data share.
    IndexesGridGridBeforePaste(Sender, Text, Data);
}

// ---- pop-ups and keys --------------------------------------------------------------------------

void TMySQLDesignTableFrame::FieldsGridContextPopup(const QPoint &Pos)
{
    // The class passed is the one the Copy and Paste commands of this grid use; the three have to
    // agree.
    PopupSheetGridMenu(this, FieldsGrid, FieldsPopupMenu, FieldsToolBar, FieldsGridCopyMenu,
                       FieldsGridPasteMenu, FieldsGridResetMenu, CellDataClass<TMySQLFieldData>(),
                       Pos);
}

void TMySQLDesignTableFrame::IndexesGridContextPopup(const QPoint &Pos)
{
    PopupSheetGridMenu(this, IndexesGrid, IndexesPopupMenu, IndexesToolBar, IndexesGridCopyMenu,
                       IndexesGridPasteMenu, IndexesGridResetMenu, CellDataClass<TMySQLIndexData>(),
                       Pos);
}

void TMySQLDesignTableFrame::ForeignKeysGridContextPopup(const QPoint &Pos)
{
    PopupSheetGridMenu(this, ForeignKeysGrid, ForeignKeysPopupMenu, ForeignKeysToolBar,
                       ForeignKeysGridCopyMenu, ForeignKeysGridPasteMenu, ForeignKeysGridResetMenu,
                       CellDataClass<TMySQLForeignKeyData>(), Pos);
}

void TMySQLDesignTableFrame::FieldsGridKeyDown(int &Key, Qt::KeyboardModifiers Shift)
{
    // The keys run the same methods as the menu and the tool bar, so a deletion by key asks the
    // same question and renumbers the key too.
    RunGridRowKey(
        FieldsGrid, Key, Shift, [this] { FieldsGridCopyMenuClick(); },
        [this] { FieldsGridPasteMenuClick(); }, [this] { DeleteFieldBtnClick(); });
}

void TMySQLDesignTableFrame::IndexesGridKeyDown(int &Key, Qt::KeyboardModifiers Shift)
{
    RunGridRowKey(
        IndexesGrid, Key, Shift, [this] { IndexesGridCopyMenuClick(); },
        [this] { IndexesGridPasteMenuClick(); }, [this] { DeleteIndexBtnClick(); });
}

void TMySQLDesignTableFrame::ForeignKeysGridKeyDown(int &Key, Qt::KeyboardModifiers Shift)
{
    // The delete command passes through DeleteForeignKeyBtnClick and therefore does nothing while
    // no data row is selected.
    RunGridRowKey(
        ForeignKeysGrid, Key, Shift, [this] { ForeignKeysGridCopyMenuClick(); },
        [this] { ForeignKeysGridPasteMenuClick(); }, [this] { DeleteForeignKeyBtnClick(); });
}

// ---- cell editors ------------------------------------------------------------------------------

void TMySQLDesignTableFrame::FieldsGridSelectEditor(QObject *Sender, int ACol, int ARow,
                                                    QWidget *&Editor)
{
    Q_UNUSED(Sender);
    Q_UNUSED(ARow);
    // Length and decimals borrow the key handler of the auto-increment edit. No object is bound to
    // it, so it has to stay a static method. An editor of another class is left as it is.
    if (ACol == FieldLengthCol || ACol == FieldDecimalsCol)
        if (auto *edit = qobject_cast<TStringCellEditor *>(Editor))
            edit->OnKeyPress = &TMySQLDesignTableFrame::AutoIncrementEditKeyPress;
}

void TMySQLDesignTableFrame::FieldsGridEditorTextChanged(QObject *Sender, int ACol, int ARow,
                                                         const QString &Text)
{
    Q_UNUSED(Sender);
    // Adapts the panel while the type is still being typed or picked, from the editor's text, as
    // the cell may still hold the old one. The panel belongs to the current row, so a change in
    // another row must not alter it.
    if (ACol == FieldTypeCol && ARow == FieldsGrid->Row() && FieldData(ARow))
        UpdateFieldPropertyControls(Text.trimmed(), true);
}

void TMySQLDesignTableFrame::IndexesGridSelectCell(QObject *Sender, int ACol, int ARow,
                                                   bool &CanSelect)
{
    Q_UNUSED(Sender);
    Q_UNUSED(ARow);
    Q_UNUSED(CanSelect);
    // Fields may have been added, renamed or deleted since the last visit, so the list is built
    // anew. CanSelect is left untouched, and the selection goes ahead.
    if (ACol == IndexFieldsCol)
        IndexesGrid->ColumnFromGridColumn(IndexFieldsCol)->PickList = FieldNames();
}

void TMySQLDesignTableFrame::IndexesGridSelectEditor(QObject *Sender, int ACol, int ARow,
                                                     QWidget *&Editor)
{
    Q_UNUSED(Sender);
    if (ACol == IndexTypeCol || ACol == IndexMethodCol) {
        // Type and method accept listed values only, so the editor becomes a list without free
        // text.
        SetPickListStyle(Editor, csDropDownList);
    } else if (ACol == IndexFieldsCol) {
        // The list comes first, then the ticks, which refer to its entries. The ticks are taken
        // from the data object and not from the cell's text.
        IndexesGrid->ColumnFromGridColumn(IndexFieldsCol)->PickList = FieldNames();
        if (const auto *data =
                dynamic_cast<const TMySQLIndexData *>(IndexesGrid->GetCellData(IndexNameCol, ARow)))
            IndexesGrid->SetCheckedItems(data->Columns);
    }
}

void TMySQLDesignTableFrame::IndexesGridEditorTextChanged(QObject *Sender, int ACol, int ARow,
                                                          const QString &Text)
{
    Q_UNUSED(Sender);
    Q_UNUSED(Text);
    if (ACol != IndexFieldsCol)
        return;
    // The counterpart of the ticks set in IndexesGridSelectEditor: the names ticked now replace
    // the stored columns as a whole.
    if (auto *data = dynamic_cast<TMySQLIndexData *>(IndexesGrid->GetCellData(IndexNameCol, ARow)))
        data->Columns = GridCheckedNames(IndexesGrid);
}

// ---- foreign-key pick lists --------------------------------------------------------------------

void TMySQLDesignTableFrame::EnsureRefTables(int Row)
{
    // Loads the tables of the row's referenced database into the pick list, unless they are there
    // already. An empty database cell stands for the database of the table being designed.
    QString database = ForeignKeysGrid->Cells(RefDatabaseCol, Row).trimmed();
    if (database.isEmpty())
        database = Database;
    const QStringList &databases = ForeignKeysGrid->ColumnFromGridColumn(RefDatabaseCol)->PickList;
    // RefDatabaseIndex remembers which database the table list was loaded for, as a position in
    // the database list. With the list app, test and the index 1, a row referencing test needs no
    // query. A database missing from the list gives -1 and is asked for again on the next call.
    if (RefDatabaseIndex >= 0 && databases.value(RefDatabaseIndex) == database)
        return;
    RefDatabaseIndex = int(databases.indexOf(database));
    // The remembered table was a position in the old table list and means nothing in the new one.
    RefTableIndex = -1;
    QStringList tables;
    if (TBaseQuery *dialect = GetBaseQuery()) {
        // Counts lookups that really go to the server; a list that is still valid returned above
        // without reaching this line.
        ++PickListQueries;
        // The query object is not created here, so a result left open in it is closed first, and
        // this one is closed after reading.
        dialect->Close();
        dialect->ListTables(database);
        for (; !dialect->Eof(); dialect->Next())
            tables << dialect->Fields()[0]->AsString();
        dialect->Close();
    }
    // Assigned even when it is empty, so that tables of the previous database do not stay on
    // offer. The field list belonged to one of those tables and is cleared with it.
    ForeignKeysGrid->ColumnFromGridColumn(RefTableCol)->PickList = tables;
    ForeignKeysGrid->ColumnFromGridColumn(RefFieldsCol)->PickList.clear();
}

void TMySQLDesignTableFrame::EnsureRefFields(int Row)
{
    // Must run first: the table index below is a position in the list this call loads, and a
    // change of database resets that index.
    EnsureRefTables(Row);
    const QString table = ForeignKeysGrid->Cells(RefTableCol, Row).trimmed();
    const QStringList &tables = ForeignKeysGrid->ColumnFromGridColumn(RefTableCol)->PickList;
    // The same table in the same database: its fields are still in the pick list.
    if (RefTableIndex >= 0 && tables.value(RefTableIndex) == table)
        return;
    RefTableIndex = int(tables.indexOf(table));
    QStringList columns;
    // A name still being typed is no listed table: asking the server would only say it does
    // not exist, on every move. The save reports a missing table once.
    const bool listed = tables.isEmpty() || tables.contains(table, Qt::CaseInsensitive);
    // An empty table list says nothing about which tables exist, so the name is then tried anyway.
    // The test for a listed name ignores case, so "Orders" passes for "orders".
    if (!table.isEmpty() && Connection && listed) {
        QString database = ForeignKeysGrid->Cells(RefDatabaseCol, Row).trimmed();
        if (database.isEmpty())
            database = Database;
        ++PickListQueries;
        // A query of its own, so the shared one that EnsureRefTables uses is not involved. The
        // first column of SHOW COLUMNS holds the field name.
        TMReadOnlyQuery query(Connection);
        query.OpenSQL(QStringLiteral("SHOW COLUMNS FROM ") + MySQLQuote(database, table));
        for (; !query.Eof(); query.Next())
            columns << query.Fields()[0]->AsString();
        query.Close();
    }
    // Also clears the list when no query was made, so the fields of another table cannot be ticked
    // for this one.
    ForeignKeysGrid->ColumnFromGridColumn(RefFieldsCol)->PickList = columns;
}

void TMySQLDesignTableFrame::ForeignKeysGridSelectCell(QObject *Sender, int ACol, int ARow,
                                                       bool &CanSelect)
{
    Q_UNUSED(Sender);
    Q_UNUSED(CanSelect);
    // While the grid is being filled, cells get selected by code, and a server query for each
    // would be wasted. Heading rows have no reference to look up.
    if (!Ready || ARow < ForeignKeysGrid->FixedRows() || ARow >= ForeignKeysGrid->RowCount())
        return;
    // Selecting a cell only fills the pick lists: the row keeps what it references.
    try {
        if (ACol == RefTableCol)
            EnsureRefTables(ARow);
        else if (ACol == RefFieldsCol)
            EnsureRefFields(ARow);
        else if (ACol == ForeignKeyFieldsCol)
            ForeignKeysGrid->ColumnFromGridColumn(ForeignKeyFieldsCol)->PickList = FieldNames();
    } catch (const std::exception &E) {
        // A failed lookup, such as a lost connection, is shown and ends here, so it does not
        // escape into the grid's selection code.
        ShowError(E);
    }
}

void TMySQLDesignTableFrame::ForeignKeysGridSelectEditor(QObject *Sender, int ACol, int ARow,
                                                         QWidget *&Editor)
{
    Q_UNUSED(Sender);
    const auto *data = dynamic_cast<const TMySQLForeignKeyData *>(
        ForeignKeysGrid->GetCellData(ForeignKeyNameCol, ARow));
    if (ACol == OnDeleteCol || ACol == OnUpdateCol) {
        SetPickListStyle(Editor, csDropDownList);
    } else if (ACol == RefDatabaseCol || ACol == RefTableCol) {
        // Remembers the text at the start of the edit, so that ForeignKeysGridEditorTextChanged
        // can tell a real change from an editor that merely reports the value it opened with.
        FRefEditStart = ForeignKeysGrid->Cells(ACol, ARow).trimmed();
        if (ACol == RefTableCol) {
            try {
                // Usually answered from the list that selecting the cell has loaded. The call
                // makes sure the list fits the row before it is copied into the editor.
                EnsureRefTables(ARow);
            } catch (const std::exception &E) {
                ShowError(E);
            }
            if (auto *pick = qobject_cast<TPickListCellEditor *>(Editor)) {
                // The editor exists already and may hold the tables of another row. Clearing it
                // also drops its value, so the cell's text is put back after the items.
                pick->clear();
                pick->addItems(ForeignKeysGrid->ColumnFromGridColumn(RefTableCol)->PickList);
                pick->SetValue(ForeignKeysGrid->Cells(ACol, ARow));
            }
        }
    } else if (ACol == ForeignKeyFieldsCol) {
        // Refreshed before the ticks are set, as the ticks refer to the entries of the list.
        ForeignKeysGrid->ColumnFromGridColumn(ForeignKeyFieldsCol)->PickList = FieldNames();
        if (data)
            ForeignKeysGrid->SetCheckedItems(data->Columns);
    } else if (ACol == RefFieldsCol) {
        // Sets the ticks only; the list of fields was loaded by ForeignKeysGridSelectCell.
        if (data)
            ForeignKeysGrid->SetCheckedItems(data->ReferencedColumns);
    }
}

void TMySQLDesignTableFrame::ForeignKeysGridEditorTextChanged(QObject *Sender, int ACol, int ARow,
                                                              const QString &Text)
{
    Q_UNUSED(Sender);
    auto *data =
        dynamic_cast<TMySQLForeignKeyData *>(ForeignKeysGrid->GetCellData(ForeignKeyNameCol, ARow));
    if (!data)
        return;
    if (ACol == ForeignKeyFieldsCol) {
        // The ticked names replace the stored ones as a whole, as they do for an index.
        data->Columns = GridCheckedNames(ForeignKeysGrid);
    } else if (ACol == RefFieldsCol) {
        data->ReferencedColumns = GridCheckedNames(ForeignKeysGrid);
    } else if ((ACol == RefDatabaseCol || ACol == RefTableCol) && Text.trimmed() != FRefEditStart) {
        // Another database or table: what the row referenced there no longer holds.
        FRefEditStart = Text.trimmed();
        // A table belongs to its database, so a new database empties the table cell too. A new
        // table leaves the database cell alone.
        if (ACol == RefDatabaseCol)
            ForeignKeysGrid->SetCells(RefTableCol, ARow, QString());
        ForeignKeysGrid->SetCells(RefFieldsCol, ARow, QString());
        // Cell and data are cleared together; otherwise the old ticks would return when the editor
        // opens next. The start text has moved on as well, so typing "orders2" and then going back
        // to "orders" does not bring the referenced fields back.
        data->ReferencedColumns.clear();
    }
}
