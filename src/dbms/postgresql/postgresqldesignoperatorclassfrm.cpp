/*
 * Builds the designer page for one PostgreSQL operator class: its types, index method, family, and
 * two grids of operators and support functions. A load fills the controls and grids from
 * LoadedInfo's data, and a save reads them back into a second info, which becomes either a full
 * create or a comparison with LoadedInfo. The class is known by its name and index method
 * together, as in int4_ops(btree), and the name methods at the end add and strip that suffix.
 * Several boxes are refilled when another one changes, and the Ready flag is lowered meanwhile so
 * that the refill does not pass for an edit by the user.
 */
#include "dbms/postgresql/postgresqldesignoperatorclassfrm.h"
#include "dbms/postgresql/postgresqldesignerparts.h"

#include "controls/MStringGrid.h"
#include "controls/MStringGridEditors.h"
#include "controls/MSynEdit.h"
#include "core/basequery.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "dbms/postgresql/postgresqloperatorinfo.h"
#include "platform/exception.h"
#include "resources/uistrings.h"
#include "shell/designer/commentfrm.h"
#include "shell/designer/sqlpreviewfrm.h"
#include "shell/mainimages.h"
#include "shell/pages/designoperatorclasspage.h"
#include "shell/pages/pageframes.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

// Runs during static initialisation and ties the operator class page to this frame for PostgreSQL
// connections.
static const TPageFrameRegistration<TDesignOperatorClassPage, TPostgreSQLDesignOperatorClassFrame>
    Registration(DatabaseKind::PostgreSQL);

namespace
{

using PgDesignerParts::AddPage;
using PgDesignerParts::Check;
using PgDesignerParts::Combo;
using PgDesignerParts::FullLayout;
using PgDesignerParts::Label;

} // namespace

// Returns a new object of the same derived type, which the caller takes over. Assign does the
// copying, so a field added to the class has to be handled there to survive a clone.
TPostgreSQLOperatorClassOperatorData *TPostgreSQLOperatorClassOperatorData::Clone() const
{
    auto *copy = new TPostgreSQLOperatorClassOperatorData();
    copy->Assign(this);
    return copy;
}

// Works as the operator version does, but creates function data, so that a cloned cell keeps its
// kind.
TPostgreSQLOperatorClassFunctionData *TPostgreSQLOperatorClassFunctionData::Clone() const
{
    auto *copy = new TPostgreSQLOperatorClassFunctionData();
    copy->Assign(this);
    return copy;
}

TPostgreSQLDesignOperatorClassFrame::TPostgreSQLDesignOperatorClassFrame(QWidget *AOwner)
    : TPostgreSQLObjectFrame(AOwner)
{
    setObjectName(QStringLiteral("TPostgreSQLDesignOperatorClassFrame"));
    SetObjectType(ItemType::OperatorClass);

    AddGeneralTab();
    auto *form = new QFormLayout(GeneralTab);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    DataTypeSchemaComboBox = Combo(GeneralTab, QStringLiteral("DataTypeSchemaComboBox"), false);
    DataTypeComboBox = Combo(GeneralTab, QStringLiteral("DataTypeComboBox"), true);
    StorageTypeSchemaComboBox =
        Combo(GeneralTab, QStringLiteral("StorageTypeSchemaComboBox"), false);
    StorageTypeComboBox = Combo(GeneralTab, QStringLiteral("StorageTypeComboBox"), true);
    IndexMethodComboBox = Combo(GeneralTab, QStringLiteral("IndexMethodComboBox"), false,
                                UIStrings::PgOpcIndexMethods());
    DefaultOperatorClassCheckBox = Check(GeneralTab, QStringLiteral("DefaultOperatorClassCheckBox"),
                                         UIStrings::PgOpcDefault());
    for (QWidget *w : std::initializer_list<QWidget *>{DataTypeSchemaComboBox, DataTypeComboBox,
                                                       StorageTypeSchemaComboBox,
                                                       StorageTypeComboBox, IndexMethodComboBox})
        w->setMinimumWidth(260);
    form->addRow(UIStrings::PgOpcDataTypeSchemaLabel(), DataTypeSchemaComboBox);
    form->addRow(UIStrings::PgOpcDataTypeLabel(), DataTypeComboBox);
    form->addRow(UIStrings::PgOpcStorageTypeSchemaLabel(), StorageTypeSchemaComboBox);
    form->addRow(UIStrings::PgOpcStorageTypeLabel(), StorageTypeComboBox);
    form->addRow(UIStrings::PgOpcIndexMethodLabel(), IndexMethodComboBox);
    form->addRow(QString(), DefaultOperatorClassCheckBox);

    // Both grid tabs have the same build: a toolbar with an add and a delete button above a grid
    // that takes the remaining height. The buttons and the grid go back through reference
    // parameters because each tab stores them in different members.
    const auto gridTab =
        [this](const QString &TabName, const QString &Caption, const QString &BarName,
               const QString &AddName, const QString &AddCaption, const QString &DeleteName,
               const QString &DeleteCaption, const QString &GridName, bool Operators,
               QToolButton *&Add, QToolButton *&Delete, TMStringGrid *&Grid) {
            QWidget *tab = AddPage(PageControl, TabName, Caption);
            auto *layout = new QVBoxLayout(tab);
            layout->setContentsMargins(2, 2, 2, 2);
            TMToolBar *bar = CreateDesignToolBar(tab, BarName);
            Add = AddDesignToolButton(bar, AddName, AddCaption, MainImages::NewObject);
            Delete = AddDesignToolButton(bar, DeleteName, DeleteCaption, MainImages::Delete);
            Grid = NewGrid(tab, GridName, Operators);
            layout->addWidget(bar);
            layout->addWidget(Grid, 1);
            return tab;
        };
    OperatorsTab = gridTab(QStringLiteral("OperatorsTab"), UIStrings::PgOpcOperatorsTab(),
                           QStringLiteral("OperatorsToolBar"), QStringLiteral("AddOperatorBtn"),
                           UIStrings::PgOpcAddOperator(), QStringLiteral("DeleteOperatorBtn"),
                           UIStrings::PgOpcDeleteOperator(), QStringLiteral("OperatorsGrid"), true,
                           AddOperatorBtn, DeleteOperatorBtn, OperatorsGrid);
    FunctionsTab = gridTab(QStringLiteral("FunctionsTab"), UIStrings::PgOpcFunctionsTab(),
                           QStringLiteral("FunctionsToolBar"), QStringLiteral("AddFunctionBtn"),
                           UIStrings::PgOpcAddFunction(), QStringLiteral("DeleteFunctionBtn"),
                           UIStrings::PgOpcDeleteFunction(), QStringLiteral("FunctionsGrid"), false,
                           AddFunctionBtn, DeleteFunctionBtn, FunctionsGrid);
    // An added row gets a data object in its item cell, while LoadObject sets none for the rows it
    // fills. GridEditorTextChanged relies on this to tell the two kinds apart.
    connect(AddOperatorBtn->defaultAction(), &QAction::triggered, this,
            [this] { AddRow(OperatorsGrid, new TPostgreSQLOperatorClassOperatorData()); });
    connect(DeleteOperatorBtn->defaultAction(), &QAction::triggered, this,
            [this] { DeleteRow(OperatorsGrid, true); });
    connect(AddFunctionBtn->defaultAction(), &QAction::triggered, this,
            [this] { AddRow(FunctionsGrid, new TPostgreSQLOperatorClassFunctionData()); });
    connect(DeleteFunctionBtn->defaultAction(), &QAction::triggered, this,
            [this] { DeleteRow(FunctionsGrid, false); });

    // The owner tab has to be made first, since the family controls below take AdvanceTab as their
    // parent and go into the form returned here.
    QFormLayout *advanceForm = AddOwnerTab(240);
    FamilySchemaLabel =
        Label(AdvanceTab, QStringLiteral("FamilySchemaLabel"), UIStrings::PgOpcFamilySchemaLabel());
    FamilySchemaComboBox = Combo(AdvanceTab, QStringLiteral("FamilySchemaComboBox"), false);
    FamilyLabel = Label(AdvanceTab, QStringLiteral("FamilyLabel"), UIStrings::PgOpcFamilyLabel());
    FamilyComboBox = Combo(AdvanceTab, QStringLiteral("FamilyComboBox"), true);
    for (QWidget *w : std::initializer_list<QWidget *>{FamilySchemaComboBox, FamilyComboBox})
        w->setMinimumWidth(240);
    advanceForm->addRow(FamilySchemaLabel, FamilySchemaComboBox);
    advanceForm->addRow(FamilyLabel, FamilyComboBox);

    AddCommentTab();

    AddPreviewTab();

    connect(IndexMethodComboBox, &QComboBox::currentIndexChanged, this,
            [this] { IndexMethodComboBoxChange(); });
    connect(DataTypeSchemaComboBox, &QComboBox::currentIndexChanged, this,
            [this] { TypeSchemaComboBoxChange(DataTypeSchemaComboBox, DataTypeComboBox); });
    connect(StorageTypeSchemaComboBox, &QComboBox::currentIndexChanged, this,
            [this] { TypeSchemaComboBoxChange(StorageTypeSchemaComboBox, StorageTypeComboBox); });
    connect(FamilySchemaComboBox, &QComboBox::currentIndexChanged, this,
            [this] { FamilySchemaComboBoxChange(); });
    // These boxes can be typed into, so they report every change of text. A signal for the current
    // index alone would miss a name typed by hand.
    for (QComboBox *box : {DataTypeComboBox, StorageTypeComboBox, FamilyComboBox})
        connect(box, &QComboBox::editTextChanged, this, [this] { DataTypeComboBoxChange(); });
    connect(DefaultOperatorClassCheckBox, &QCheckBox::toggled, this,
            [this] { DataTypeComboBoxChange(); });
    FinishSetup();
}

// Makes either grid; Operators chooses the titles and whether there is a recheck column.
// Columns(n) leaves out the fixed column while the gc constants count it, so Columns(1) and
// gcSchema mean the same column. Keep both kinds of index in step when a column is added.
TMStringGrid *TPostgreSQLDesignOperatorClassFrame::NewGrid(QWidget *Parent, const QString &Name,
                                                           bool Operators)
{
    auto *grid = new TMStringGrid(Parent);
    grid->setObjectName(Name);
    grid->SetFixedRows(1);
    grid->SetFixedCols(1);
    // Five columns are the fixed one, number, schema, operator and recheck. Functions have no
    // recheck, which leaves four, so gcRecheck must not be used on the functions grid.
    grid->SetColCount(Operators ? 5 : 4);
    // The single row is the fixed header, so the grid starts without data rows.
    grid->SetRowCount(1);
    grid->Columns(0)->SetTitle(Operators ? UIStrings::PgOpcStrategyColumn()
                                         : UIStrings::PgOpcSupportColumn());
    grid->Columns(1)->SetTitle(UIStrings::PgOpcSchemaColumn());
    grid->Columns(2)->SetTitle(Operators ? UIStrings::PgOpcOperatorColumn()
                                         : UIStrings::PgOpcFunctionColumn());
    grid->ColumnFromGridColumn(gcSchema)->ButtonStyle = cbsPickList;
    grid->ColumnFromGridColumn(gcItem)->ButtonStyle = cbsPickList;
    grid->ColumnFromGridColumn(gcItem)->DropDownRows = 16;
    if (Operators) {
        grid->Columns(3)->SetTitle(UIStrings::PgOpcRecheckColumn());
        grid->ColumnFromGridColumn(gcRecheck)->ButtonStyle = cbsCheckboxColumn;
    }
    grid->SetOptions(TGridOptions(goVertLine | goHorzLine | goColSizing | goEditing |
                                  goAlwaysShowEditor | goSmoothScroll));
    grid->SetColWidths(0, 24);
    grid->SetColWidths(gcNumber, 90);
    grid->SetColWidths(gcSchema, 160);
    grid->SetColWidths(gcItem, 280);
    // The grid is captured because both grids share the same two handlers, which use it to choose
    // between the operator and the function list.
    grid->OnSelectEditor = [this, grid](QObject *, int C, int R, QWidget *&E) {
        GridSelectEditor(grid, C, R, E);
    };
    grid->OnEditorTextChanged = [this, grid](QObject *, int C, int R, const QString &V) {
        GridEditorTextChanged(grid, C, R, V);
    };
    // Typing into a cell is a change to save, and a close asks first.
    connect(grid, &QTableWidget::itemChanged, this, [this] { DataTypeComboBoxChange(); });
    auto *reset = new QAction(
        Operators ? UIStrings::PgOpcResetOperator() : UIStrings::PgOpcResetFunction(), grid);
    reset->setObjectName(Operators ? QStringLiteral("ResetOperatorMenu")
                                   : QStringLiteral("ResetFunctionMenu"));
    // The menu can also be opened when no data row is selected, so the row is tested before it is
    // reset.
    connect(reset, &QAction::triggered, this, [grid] {
        if (grid->IsDataRowSelected())
            grid->ResetRow(grid->Row());
    });
    grid->addAction(reset);
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    return grid;
}

// ---- state -------------------------------------------------------------------------------------

bool TPostgreSQLDesignOperatorClassFrame::FamiliesShown() const
{
    // The tests run in this order so that the version is asked only of a connection that exists
    // and is open. Without one the answer is false, and the family is then neither listed nor
    // read.
    return Connection && Connection->Connected() &&
           Connection->ServerVersionNumber() >= PgOperatorFamiliesVersion;
}

// The recheck column and the family controls exclude each other: from PgOperatorFamiliesVersion on
// the families are shown and recheck is hidden, before it the reverse. Without an open connection
// the version is unknown, and the visibility stays as it was.
void TPostgreSQLDesignOperatorClassFrame::SetConnection(TMConnection *Value)
{
    TDesignObjectFrame::SetConnection(Value);
    if (!Value || !Value->Connected())
        return;
    const bool families = Value->ServerVersionNumber() >= PgOperatorFamiliesVersion;
    // The Qt call counts columns without the fixed one, so the grid column is reduced by
    // FixedCols, which is 1 here.
    OperatorsGrid->setColumnHidden(gcRecheck - OperatorsGrid->FixedCols(), families);
    // The element type is spelled out because the list mixes labels and combo boxes, from which no
    // common type can be deduced.
    for (QWidget *w : std::initializer_list<QWidget *>{FamilySchemaLabel, FamilySchemaComboBox,
                                                       FamilyLabel, FamilyComboBox})
        w->setVisible(families);
}

// Passes the flag on to both grids, which keep flags of their own. While Ready is false the grids
// are left alone, so a reset made during a load does not reach them; LoadDefinition clears them
// itself. The null test covers calls made before the grids exist.
void TPostgreSQLDesignOperatorClassFrame::SetModified(bool Value)
{
    TPostgreSQLObjectFrame::SetModified(Value);
    if (!Ready || !OperatorsGrid)
        return;
    OperatorsGrid->SetModified(Value);
    FunctionsGrid->SetModified(Value);
}

// The page counts as modified when the base frame or either grid says so, so clearing the state
// means clearing all three. The grids are tested for null because they are created partway through
// the constructor.
bool TPostgreSQLDesignOperatorClassFrame::GetModified() const
{
    return TPostgreSQLObjectFrame::GetModified() ||
           (OperatorsGrid && OperatorsGrid->GetModified()) ||
           (FunctionsGrid && FunctionsGrid->GetModified());
}

void TPostgreSQLDesignOperatorClassFrame::UpdateCommandStates()
{
    if (!IdleTimer)
        return;
    PgDesignerParts::EnableSaveCommands(*this);
    DeleteOperatorBtn->defaultAction()->setEnabled(OperatorsGrid->IsDataRowSelected());
    DeleteFunctionBtn->defaultAction()->setEnabled(FunctionsGrid->IsDataRowSelected());
}

// Serves the edits on which no other list depends: the type, storage and family texts, the default
// check box and the cells of both grids.
void TPostgreSQLDesignOperatorClassFrame::DataTypeComboBoxChange()
{
    Changed();
}

// When a class is loaded, its recorded schema moves along with the frame's. Otherwise the next
// save would find a difference between the two and treat a renamed schema as a move of the class.
// For a new class the name is empty and the baseline stays cleared.
void TPostgreSQLDesignOperatorClassFrame::SetSchema(const QString &Name)
{
    if (!LoadedInfo.OperatorClassName.isEmpty())
        LoadedInfo.SchemaName = Name;
    TDesignObjectFrame::SetSchema(Name);
}

// ---- boxes -------------------------------------------------------------------------------------

void TPostgreSQLDesignOperatorClassFrame::FillFamilies()
{
    // Families depend on the chosen schema and on the index method, so a change of either one
    // leads here.
    if (!FamiliesShown())
        return;
    TBaseQuery *query = GetBaseQuery();
    if (!query)
        return;
    const QString text = FamilyComboBox->currentText();
    query->ListOperatorFamilies(FamilySchemaComboBox->currentText().trimmed(),
                                IndexMethodComboBox->currentText());
    const QStringList families = ListedNames(query);
    // The earlier value is put back rather than true, because ClearLoaded also gets here with
    // Ready already false. The query runs before the flag is lowered, so a failing query cannot
    // leave it down.
    const bool ready = Ready;
    Ready = false;
    FamilyComboBox->clear();
    FamilyComboBox->addItems(QStringList{QString()} + families);
    // A family the new list lacks is dropped, since it does not belong to the chosen schema and
    // method. If my_ops is listed for btree but not for hash, switching to hash empties the box.
    FamilyComboBox->setEditText(families.contains(text) ? text : QString());
    Ready = ready;
}

// The change is marked before the list is fetched, so it counts even when the query fails. The
// exception is caught here because it must not leave a slot and pass through Qt's event handling.
void TPostgreSQLDesignOperatorClassFrame::IndexMethodComboBoxChange()
{
    Changed();
    try {
        FillFamilies();
    } catch (const std::exception &E) {
        ShowError(E);
    }
}

void TPostgreSQLDesignOperatorClassFrame::FamilySchemaComboBoxChange()
{
    Changed();
    try {
        FillFamilies();
    } catch (const std::exception &E) {
        ShowError(E);
    }
}

// Serves both the data type and the storage type. Unlike the family box, the type box keeps its
// text even when the new list lacks it, so int4 stays after a change of schema and EditedInfo then
// reads it together with the new schema.
void TPostgreSQLDesignOperatorClassFrame::TypeSchemaComboBoxChange(QComboBox *SchemaBox,
                                                                   QComboBox *TypeBox)
{
    Changed();
    TBaseQuery *query = GetBaseQuery();
    if (!query)
        return;
    try {
        query->ListTypes(SchemaOf(SchemaBox), QString(), true);
        const QStringList types = ListedNames(query);
        const QString text = TypeBox->currentText();
        const bool ready = Ready;
        Ready = false;
        TypeBox->clear();
        TypeBox->addItems(QStringList{QString()} + types);
        TypeBox->setEditText(text);
        Ready = ready;
    } catch (const std::exception &E) {
        ShowError(E);
    }
}

// ---- grids -------------------------------------------------------------------------------------

void TPostgreSQLDesignOperatorClassFrame::AddRow(TMStringGrid *Grid, TGridCellData *Data)
{
    const int row = Grid->RowCount();
    Grid->SetRowCount(row + 1);
    if (Grid == OperatorsGrid)
        Grid->SetCells(gcRecheck, row, QStringLiteral("0"));
    // Proposes the row's position as its number, which the user can overwrite. With one fixed row
    // and two data rows, row is 3 and the number is 3 - 1 + 1 = 3.
    Grid->SetCells(gcNumber, row, QString::number(row - Grid->FixedRows() + 1));
    Grid->SetCellData(gcItem, row, Data);
    // Editing is ended before the selection moves, so that an open editor does not stay behind on
    // the cell it was opened for.
    Grid->SetEditorMode(false);
    Grid->MoveTo(gcNumber, row);
    Changed();
}

// Asks before it deletes, naming the row by its data object or, when that is missing or has no
// name, by the text of the item cell. Loaded rows have no data object and take the second way.
void TPostgreSQLDesignOperatorClassFrame::DeleteRow(TMStringGrid *Grid, bool Operators)
{
    if (!Grid->IsDataRowSelected())
        return;
    const int row = Grid->Row();
    QString name;
    if (const auto *data = dynamic_cast<TGridCellData *>(Grid->GetCellData(gcItem, row)))
        name = data->Name;
    if (name.isEmpty())
        name = Grid->Cells(gcItem, row);
    const QString question = Operators ? UIStrings::PgOpcDeleteOperatorQuestion(name)
                                       : UIStrings::PgOpcDeleteFunctionQuestion(name);
    if (QMessageBox::question(window(), UIStrings::ConfirmCaption(), question,
                              QMessageBox::Yes | QMessageBox::No) == QMessageBox::No)
        return;
    Grid->DeleteRow(row);
    Changed();
}

// Sets up the editor of a cell when it is selected: a key filter for the number, a closed list for
// the schema, and an open list for the operator or function, where a text outside the list can be
// typed.
void TPostgreSQLDesignOperatorClassFrame::GridSelectEditor(TMStringGrid *Grid, int ACol, int ARow,
                                                           QWidget *&Editor)
{
    if (ACol == gcNumber) {
        if (auto *edit = qobject_cast<TStringCellEditor *>(Editor))
            edit->OnKeyPress = [](QObject *, QChar &Key) {
                // Lets digits, the point, backspace (8) and Enter (13) through; another key is
                // replaced by the null character, so it enters no text.
                if (!Key.isDigit() && Key != u'.' && Key != QChar(8) && Key != QChar(13))
                    Key = QChar();
            };
        return;
    }
    auto *pickList = qobject_cast<TPickListCellEditor *>(Editor);
    if (!pickList)
        return;
    if (ACol == gcSchema) {
        pickList->SetStyle(csDropDownList);
        return;
    }
    if (ACol != gcItem)
        return;
    pickList->SetStyle(csDropDown);
    QString schema = Grid->Cells(gcSchema, ARow).trimmed();
    // An empty schema cell stands for the frame's own schema, the same rule EditedInfo follows
    // when it reads the row.
    if (schema.isEmpty())
        schema = Schema;
    // Each grid remembers the one schema its pick list was read for, and all its rows share that
    // list. Going from one public row to another costs no query; going to a pg_catalog row reads
    // the list again, and so does going back.
    QString &listed = Grid == OperatorsGrid ? FOperatorListSchema : FFunctionListSchema;
    TGridColumn *column = Grid->ColumnFromGridColumn(gcItem);
    if (schema != listed) {
        TBaseQuery *query = GetBaseQuery();
        if (!query)
            return;
        try {
            if (Grid == OperatorsGrid)
                query->ListOperators(schema);
            else
                query->ListFunctions(schema, QString());
            column->PickList = QStringList{QString()} + ListedNames(query);
            // Recorded only after the list has arrived, so a failed query is tried again the next
            // time such a cell is selected.
            listed = schema;
        } catch (const std::exception &E) {
            ShowError(E);
            return;
        }
    }
    pickList->clear();
    pickList->addItems(column->PickList);
}

// Loaded rows have no data object and keep their item whatever schema is chosen.
void TPostgreSQLDesignOperatorClassFrame::GridEditorTextChanged(TMStringGrid *Grid, int ACol,
                                                                int ARow, const QString &Text)
{
    // An added row's operator or function belongs to its schema: another schema empties it.
    if (ACol != gcSchema || !Grid->GetCellData(gcItem, ARow))
        return;
    QString schema = Text.trimmed();
    if (schema.isEmpty())
        schema = Schema;
    // The new schema is compared with the listed one, not with the cell's former text. If the list
    // was read for public, choosing pg_catalog empties the item, while choosing public keeps it.
    // The remembered schema is not changed here; GridSelectEditor does that when it reads the new
    // list.
    const QString &listed = Grid == OperatorsGrid ? FOperatorListSchema : FFunctionListSchema;
    if (schema != listed)
        Grid->SetCells(gcItem, ARow, QString());
}

// ---- open and load -----------------------------------------------------------------------------

void TPostgreSQLDesignOperatorClassFrame::PrepareOpen()
{
    // Applied again with the same connection because an earlier call may have come before it was
    // open, and then the column and the family controls were not yet matched to the server's
    // version.
    SetConnection(Connection);
    // Forgetting the listed schemas makes both grids read their pick lists anew after the page is
    // opened again, so objects created since then appear.
    FOperatorListSchema.clear();
    FFunctionListSchema.clear();
}

void TPostgreSQLDesignOperatorClassFrame::FillLists()
{
    TBaseQuery *query = ListQuery();
    const QStringList schemas = ListSchemaItems(query);
    // Schemas and users are both copied out before a box is touched, because filling a schema box
    // can fire its change handler, which runs a query of its own.
    query->ListUsers(QString());
    const QStringList users = ListedNames(query);
    for (QComboBox *box :
         {DataTypeSchemaComboBox, StorageTypeSchemaComboBox, FamilySchemaComboBox}) {
        box->clear();
        box->addItems(schemas);
    }
    OperatorsGrid->ColumnFromGridColumn(gcSchema)->PickList = schemas;
    FunctionsGrid->ColumnFromGridColumn(gcSchema)->PickList = schemas;
    FillOwners(users);
}

// Prepares the page for a new class. Ready is lowered so that setting the defaults does not count
// as an edit, and raised again at the end.
void TPostgreSQLDesignOperatorClassFrame::ClearLoaded()
{
    ClearPostgreSQLOperatorClassInfo(LoadedInfo);
    Ready = false;
    IndexMethodComboBox->setCurrentIndex(0);
    // Called directly because the box sends no signal when its index is already 0, and the family
    // list would then stay that of the class shown before.
    IndexMethodComboBoxChange();
    for (QComboBox *box : {DataTypeSchemaComboBox, StorageTypeSchemaComboBox, FamilySchemaComboBox})
        SetSchemaBox(box, QString());
    Ready = true;
}

// Returns false before anything is changed when the class cannot be read, so LoadedInfo and the
// controls keep their former content.
bool TPostgreSQLDesignOperatorClassFrame::LoadObject()
{
    TPostgreSQLOperatorClassInfo info;
    if (!LoadPostgreSQLOperatorClassInfo(Connection, Schema, TDesignObjectFrame::GetObjectName(),
                                         info))
        return false;
    LoadedInfo = info;
    // A list that cannot be fetched is reported without giving up the load: the grids, owner and
    // comment below are still filled. The controls after the failing step inside this block are
    // skipped.
    try {
        SetSchemaBox(DataTypeSchemaComboBox, info.DataTypeSchema);
        DataTypeComboBox->setEditText(info.DataType);
        int method = IndexMethodComboBox->findText(info.IndexMethod);
        if (method < 0) {
            // A method the fixed list lacks (brin, spgist) is still the class's.
            IndexMethodComboBox->addItem(info.IndexMethod);
            // The method was appended, so its index is the last one. It stays in the box for
            // classes loaded later.
            method = IndexMethodComboBox->count() - 1;
        }
        IndexMethodComboBox->setCurrentIndex(method);
        SetSchemaBox(StorageTypeSchemaComboBox, info.StorageTypeSchema);
        StorageTypeComboBox->setEditText(info.StorageType);
        DefaultOperatorClassCheckBox->setChecked(info.IsDefault);
        SetSchemaBox(FamilySchemaComboBox, info.FamilySchema);
        // The method and the family schema must be set by now, as both select the list. The family
        // name follows, because the refill would empty a name that is not listed.
        FillFamilies();
        FamilyComboBox->setEditText(info.FamilyName);
    } catch (const std::exception &E) {
        ShowError(E);
    }
    OperatorsGrid->ClearRows();
    // The fixed header is added to the count: three operators give four rows, and the data goes to
    // rows 1 to 3.
    OperatorsGrid->SetRowCount(OperatorsGrid->FixedRows() + int(info.Operators.size()));
    for (qsizetype i = 0; i < info.Operators.size(); ++i) {
        const int row = OperatorsGrid->FixedRows() + int(i);
        const auto &item = info.Operators.at(i);
        OperatorsGrid->SetCells(gcNumber, row, item.StrategyNumber);
        OperatorsGrid->SetCells(gcSchema, row, item.OperatorSchema);
        OperatorsGrid->SetCells(gcItem, row, item.OperatorText);
        // Written even when the column is hidden, so that EditedInfo reads back the loaded value.
        OperatorsGrid->SetCells(gcRecheck, row,
                                item.Recheck ? QStringLiteral("1") : QStringLiteral("0"));
    }
    // The functions follow the same pattern with one column fewer.
    FunctionsGrid->ClearRows();
    FunctionsGrid->SetRowCount(FunctionsGrid->FixedRows() + int(info.Functions.size()));
    for (qsizetype i = 0; i < info.Functions.size(); ++i) {
        const int row = FunctionsGrid->FixedRows() + int(i);
        const auto &item = info.Functions.at(i);
        FunctionsGrid->SetCells(gcNumber, row, item.SupportNumber);
        FunctionsGrid->SetCells(gcSchema, row, item.ProcedureSchema);
        FunctionsGrid->SetCells(gcItem, row, item.ProcedureText);
    }
    ShowOwnerAndComment(info.Owner, info.Comment);
    return true;
}

// GetModified also asks the grids, and filling their cells can set their flags, so both are
// cleared once the load has succeeded. After a failed load they are left as they are.
bool TPostgreSQLDesignOperatorClassFrame::LoadDefinition()
{
    if (!TPostgreSQLObjectFrame::LoadDefinition())
        return false;
    OperatorsGrid->SetModified(false);
    FunctionsGrid->SetModified(false);
    return true;
}

// ---- save --------------------------------------------------------------------------------------

TPostgreSQLOperatorClassInfo
TPostgreSQLDesignOperatorClassFrame::EditedInfo(const QString &Name) const
{
    TPostgreSQLOperatorClassInfo info;
    info.SchemaName = Schema;
    // Name may carry the index method, so int4_ops(btree) is stored as int4_ops; the method itself
    // is taken from its box below.
    info.OperatorClassName = GetPromptName(Name).trimmed();
    const auto pair = [this](const QComboBox *SchemaBox, const QComboBox *Box, QString &SchemaField,
                             QString &NameField) {
        // The frame's schema is passed along with the two boxes because, unlike the grids, this
        // page leaves the pairing of a type or family with its schema to the shared helper.
        PgDesignerParts::ReadNamePair(SchemaBox, Box, Schema, SchemaField, NameField);
    };
    pair(DataTypeSchemaComboBox, DataTypeComboBox, info.DataTypeSchema, info.DataType);
    pair(StorageTypeSchemaComboBox, StorageTypeComboBox, info.StorageTypeSchema, info.StorageType);
    // Where families are not shown, both fields stay empty, so whatever the hidden boxes hold does
    // not reach the SQL.
    if (FamiliesShown())
        pair(FamilySchemaComboBox, FamilyComboBox, info.FamilySchema, info.FamilyName);
    info.IndexMethod = IndexMethodComboBox->currentText().trimmed();
    info.IsDefault = DefaultOperatorClassCheckBox->isChecked();
    for (int row = OperatorsGrid->FixedRows(); row < OperatorsGrid->RowCount(); ++row) {
        TPostgreSQLOperatorClassOperatorInfo item;
        item.StrategyNumber = OperatorsGrid->Cells(gcNumber, row).trimmed();
        item.OperatorSchema = OperatorsGrid->Cells(gcSchema, row).trimmed();
        // Filled in here so that the SQL gets a schema even when the cell was left empty. An added
        // row starts with an empty schema cell and so means the frame's schema until the user
        // chooses another.
        if (item.OperatorSchema.isEmpty())
            item.OperatorSchema = Schema;
        item.OperatorText = OperatorsGrid->Cells(gcItem, row).trimmed();
        // Only the text 1 means checked; an empty cell counts as unchecked.
        item.Recheck = OperatorsGrid->Cells(gcRecheck, row) == QLatin1String("1");
        info.Operators << item;
    }
    for (int row = FunctionsGrid->FixedRows(); row < FunctionsGrid->RowCount(); ++row) {
        TPostgreSQLOperatorClassFunctionInfo item;
        item.SupportNumber = FunctionsGrid->Cells(gcNumber, row).trimmed();
        item.ProcedureSchema = FunctionsGrid->Cells(gcSchema, row).trimmed();
        if (item.ProcedureSchema.isEmpty())
            item.ProcedureSchema = Schema;
        item.ProcedureText = FunctionsGrid->Cells(gcItem, row).trimmed();
        info.Functions << item;
    }
    info.Owner = EditedOwner();
    info.Comment = EditedComment();
    return info;
}

// A new class or a copy is written out in full from the controls. Otherwise the statements come
// from comparing with LoadedInfo, which is why SetSchema keeps its schema up to date.
QStringList TPostgreSQLDesignOperatorClassFrame::GenerateSQL(const QString &Name, bool IsNew,
                                                             bool SaveAs)
{
    const TPostgreSQLOperatorClassInfo info = EditedInfo(Name);
    if (IsNew || SaveAs)
        return GeneratePostgreSQLOperatorClassCreateSQL(info);
    return GeneratePostgreSQLOperatorClassSQL(info, LoadedInfo);
}

// Cuts at the last parenthesis, not the first, because a quoted name may hold one itself:
// a(b)(gin) gives a(b). A name without a parenthesis comes back unchanged.
QString TPostgreSQLDesignOperatorClassFrame::GetPromptName(const QString &Name) const
{
    const qsizetype p = Name.lastIndexOf(u'(');
    return p < 0 ? Name : Name.left(p).trimmed();
}

// Builds the key from what the user typed and the method now chosen. For odd( and btree it gives
// odd((btree), from which GetPromptName gets odd( back.
QString TPostgreSQLDesignOperatorClassFrame::NameFromPrompt(const QString &Entered) const
{
    // The method goes with the name, so that a name holding "(" stays whole.
    return Entered.trimmed() + u'(' + IndexMethodComboBox->currentText() + u')';
}

// The old suffix is stripped before the current method is added, so the key follows a changed
// method: my_ops(btree) saved with hash chosen becomes my_ops(hash). PostgreSQL lets classes of
// different methods share a name within a schema, so the name alone would not find the right one.
QString TPostgreSQLDesignOperatorClassFrame::GetSavedObjectName(const QString &Name)
{
    return GetPromptName(Name) + u'(' + IndexMethodComboBox->currentText() + u')';
}
