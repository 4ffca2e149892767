/*
 * Shows a PostgreSQL aggregate for editing, offers matching names from the catalogue and hands the
 * edited values to the statement generators. Choices feed each other: the state type's schema
 * fills the type list, the state type refills both function lists, and a changed input type
 * refills the state functions and sort operators. LoadedInfo holds the aggregate as last loaded,
 * and EditedInfo builds a second description from the controls for GenerateSQL to compare with it.
 * Remembered list positions and the last input type list spare the catalogue queries when nothing
 * relevant changed.
 */
#include "dbms/postgresql/postgresqldesignaggregatefrm.h"
#include "dbms/postgresql/postgresqldesignerparts.h"

#include "controls/MStringGrid.h"
#include "controls/MStringGridEditors.h"
#include "controls/MSynEdit.h"
#include "core/basequery.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/sqltext.h"
#include "dbms/postgresql/postgresqltypes.h"
#include "platform/exception.h"
#include "resources/uistrings.h"
#include "shell/designer/commentfrm.h"
#include "shell/designer/sqlpreviewfrm.h"
#include "shell/pages/designaggregatepage.h"
#include "shell/pages/pageframes.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

// A static object: its constructor does the registering as the program starts, so nothing here has
// to call it.
static const TPageFrameRegistration<TDesignAggregatePage, TPostgreSQLDesignAggregateFrame>
    Registration(DatabaseKind::PostgreSQL);

namespace
{

using PgDesignerParts::AddPage;
using PgDesignerParts::Combo;
using PgDesignerParts::Edit;
using PgDesignerParts::FullLayout;
// The schema preselected for an added input type and for the schema boxes of an empty page;
// PostgreSQL keeps its built-in types, functions and operators there.
const QString SystemSchema = QStringLiteral("pg_catalog");

QString Literal(const QString &Value)
{
    // The catalogue queries compare with text the user may have typed, so each such value has to
    // pass through here before it joins a statement.
    return u'\'' + EscapeSQLString(Value, DatabaseKind::PostgreSQL) + u'\'';
}

} // namespace

TPostgreSQLDesignAggregateFrame::TPostgreSQLDesignAggregateFrame(QWidget *AOwner)
    : TPostgreSQLObjectFrame(AOwner)
{
    setObjectName(QStringLiteral("TPostgreSQLDesignAggregateFrame"));
    SetObjectType(ItemType::Aggregate);

    AddGeneralTab();
    auto *form = new QFormLayout(GeneralTab);
    InputTypesGrid = new TMStringGrid(GeneralTab);
    InputTypesGrid->setObjectName(QStringLiteral("InputTypesGrid"));
    InputTypesGrid->SetFixedRows(1);
    InputTypesGrid->SetFixedCols(1);
    // One fixed column plus schema and type. Columns() below leaves the fixed column out of its
    // count, while ColumnFromGridColumn and SetColWidths take grid columns.
    InputTypesGrid->SetColCount(3);
    InputTypesGrid->SetRowCount(2);
    InputTypesGrid->Columns(0)->SetTitle(UIStrings::PgOpcSchemaColumn());
    InputTypesGrid->Columns(1)->SetTitle(UIStrings::PgAggTypeColumn());
    InputTypesGrid->ColumnFromGridColumn(icSchema)->ButtonStyle = cbsPickList;
    InputTypesGrid->ColumnFromGridColumn(icType)->ButtonStyle = cbsPickList;
    InputTypesGrid->ColumnFromGridColumn(icType)->DropDownRows = 16;
    InputTypesGrid->SetOptions(TGridOptions(goVertLine | goHorzLine | goColSizing | goEditing |
                                            goRowMoving | goAlwaysShowEditor | goSmoothScroll));
    InputTypesGrid->SetColWidths(0, 24);
    InputTypesGrid->SetColWidths(icSchema, 180);
    InputTypesGrid->SetColWidths(icType, 220);
    InputTypesGrid->setMinimumHeight(110);
    InputTypesGrid->OnSelectEditor = [this](QObject *, int C, int R, QWidget *&E) {
        InputTypesGridSelectEditor(C, R, E);
    };
    // Typing a type or moving a row is a change to save.
    connect(InputTypesGrid, &QTableWidget::itemChanged, this, [this] { InputTypesGridChanged(); });
    auto *resetAction = new QAction(UIStrings::PgAggResetInputType(), InputTypesGrid);
    resetAction->setObjectName(QStringLiteral("ResetInputTypeMenu"));
    connect(resetAction, &QAction::triggered, this, [this] { ResetInputTypeMenuClick(); });
    InputTypesGrid->addAction(resetAction);
    // With this policy Qt builds the context menu from the actions added to the grid, so no menu
    // object is needed.
    InputTypesGrid->setContextMenuPolicy(Qt::ActionsContextMenu);
    AddInputTypeBtn = new QPushButton(UIStrings::PgAggAddInputType(), GeneralTab);
    AddInputTypeBtn->setObjectName(QStringLiteral("AddInputTypeBtn"));
    DeleteInputTypeBtn = new QPushButton(UIStrings::PgAggDeleteInputType(), GeneralTab);
    DeleteInputTypeBtn->setObjectName(QStringLiteral("DeleteInputTypeBtn"));
    connect(AddInputTypeBtn, &QPushButton::clicked, this, [this] { AddInputTypeBtnClick(); });
    connect(DeleteInputTypeBtn, &QPushButton::clicked, this, [this] { DeleteInputTypeBtnClick(); });
    auto *gridRow = new QWidget(GeneralTab);
    auto *gridLayout = new QHBoxLayout(gridRow);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(AddInputTypeBtn);
    buttons->addWidget(DeleteInputTypeBtn);
    buttons->addStretch();
    gridLayout->addWidget(InputTypesGrid, 1);
    gridLayout->addLayout(buttons);
    form->addRow(UIStrings::PgAggInputTypeLabel(), gridRow);

    StateTypeSchemaComboBox = Combo(GeneralTab, QStringLiteral("StateTypeSchemaComboBox"), false);
    StateTypeComboBox = Combo(GeneralTab, QStringLiteral("StateTypeComboBox"), true);
    StateFunctionSchemaComboBox =
        Combo(GeneralTab, QStringLiteral("StateFunctionSchemaComboBox"), false);
    StateFunctionComboBox = Combo(GeneralTab, QStringLiteral("StateFunctionComboBox"), true);
    FinalFunctionSchemaComboBox =
        Combo(GeneralTab, QStringLiteral("FinalFunctionSchemaComboBox"), false);
    FinalFunctionComboBox = Combo(GeneralTab, QStringLiteral("FinalFunctionComboBox"), true);
    SortOperatorSchemaComboBox =
        Combo(GeneralTab, QStringLiteral("SortOperatorSchemaComboBox"), false);
    // These operators are offered until FillSortOperators replaces them with those of the
    // catalogue. The blank first entry stands for no sort operator.
    SortOperatorComboBox =
        Combo(GeneralTab, QStringLiteral("SortOperatorComboBox"), true,
              {QString(), "=", "<>", "<", "<=", ">", ">=", "+", "-", "*", "/", "%", "^"});
    InitialConditionEdit = Edit(GeneralTab, QStringLiteral("InitialConditionEdit"));
    for (QWidget *w : std::initializer_list<QWidget *>{
             StateTypeSchemaComboBox, StateTypeComboBox, StateFunctionSchemaComboBox,
             StateFunctionComboBox, FinalFunctionSchemaComboBox, FinalFunctionComboBox,
             SortOperatorSchemaComboBox, SortOperatorComboBox, InitialConditionEdit})
        w->setMinimumWidth(260);
    form->addRow(UIStrings::PgAggStateTypeSchemaLabel(), StateTypeSchemaComboBox);
    form->addRow(UIStrings::PgAggStateTypeLabel(), StateTypeComboBox);
    form->addRow(UIStrings::PgAggStateFunctionSchemaLabel(), StateFunctionSchemaComboBox);
    form->addRow(UIStrings::PgAggStateFunctionLabel(), StateFunctionComboBox);
    form->addRow(UIStrings::PgAggFinalFunctionSchemaLabel(), FinalFunctionSchemaComboBox);
    form->addRow(UIStrings::PgAggFinalFunctionLabel(), FinalFunctionComboBox);
    form->addRow(UIStrings::PgAggSortOperatorSchemaLabel(), SortOperatorSchemaComboBox);
    form->addRow(UIStrings::PgAggSortOperatorLabel(), SortOperatorComboBox);
    form->addRow(UIStrings::PgAggInitialConditionLabel(), InitialConditionEdit);

    AddOwnerTab();

    AddCommentTab();

    AddPreviewTab();

    // Connected only after all the controls exist, because one handler reaches into others: a new
    // state type schema also refills the type and function boxes and reads the input types grid.
    // Name boxes report editTextChanged, so typed text counts as well as a picked entry.
    connect(StateTypeSchemaComboBox, &QComboBox::currentIndexChanged, this,
            [this] { StateTypeSchemaComboBoxChange(); });
    connect(StateTypeComboBox, &QComboBox::editTextChanged, this,
            [this] { StateTypeComboBoxChange(); });
    connect(StateFunctionSchemaComboBox, &QComboBox::currentIndexChanged, this,
            [this] { StateFunctionSchemaComboBoxChange(); });
    connect(FinalFunctionSchemaComboBox, &QComboBox::currentIndexChanged, this,
            [this] { FinalFunctionSchemaComboBoxChange(); });
    connect(SortOperatorSchemaComboBox, &QComboBox::currentIndexChanged, this,
            [this] { SortOperatorSchemaComboBoxChange(); });
    // No other list depends on these values, so they share a handler that only marks the change.
    for (QComboBox *box : {StateFunctionComboBox, FinalFunctionComboBox, SortOperatorComboBox})
        connect(box, &QComboBox::editTextChanged, this, [this] { InitialConditionEditChange(); });
    connect(InitialConditionEdit, &QLineEdit::textChanged, this,
            [this] { InitialConditionEditChange(); });
    FinishSetup();
}

// ---- state -------------------------------------------------------------------------------------

void TPostgreSQLDesignAggregateFrame::SetModified(bool Value)
{
    // The grid keeps a modified flag of its own, which GetModified combines with the page's. It
    // follows along only while Ready is set, and the null check allows for a call before the
    // constructor has made the grid.
    TPostgreSQLObjectFrame::SetModified(Value);
    if (Ready && InputTypesGrid)
        InputTypesGrid->SetModified(Value);
}

bool TPostgreSQLDesignAggregateFrame::GetModified() const
{
    return TPostgreSQLObjectFrame::GetModified() ||
           (InputTypesGrid && InputTypesGrid->GetModified());
}

void TPostgreSQLDesignAggregateFrame::UpdateCommandStates()
{
    // The button below is used without a null check, so IdleTimer must stay unset until the
    // constructor has created it.
    if (!IdleTimer)
        return;
    PgDesignerParts::EnableSaveCommands(*this);
    DeleteInputTypeBtn->setEnabled(InputTypesGrid->IsDataRowSelected());
}

void TPostgreSQLDesignAggregateFrame::InitialConditionEditChange()
{
    Changed();
}

void TPostgreSQLDesignAggregateFrame::SetSchema(const QString &Name)
{
    // EditedInfo takes its schema from the page's Schema. A loaded aggregate follows here, or the
    // two descriptions given to GeneratePostgreSQLAggregateSQL could name different schemas.
    if (!LoadedInfo.AggregateName.isEmpty())
        LoadedInfo.SchemaName = Name;
    TDesignObjectFrame::SetSchema(Name);
}

// ---- lists -------------------------------------------------------------------------------------

void TPostgreSQLDesignAggregateFrame::SetItems(QComboBox *Box, const QStringList &Items,
                                               bool EmptyFirst)
{
    // The text is read before clear() empties it. Ready gets its former value back instead of
    // true, so a caller that had lowered it still finds it lowered. Box has to be editable, as
    // setEditText has no effect otherwise.
    const QString text = Box->currentText();
    const bool ready = Ready;
    Ready = false;
    Box->clear();
    Box->addItems(EmptyFirst ? QStringList{QString()} + Items : Items);
    // The chosen name stays: a list refilled for an input type typed on the way must not wipe
    // the state function the aggregate has.
    Box->setEditText(text);
    Ready = ready;
}

bool TPostgreSQLDesignAggregateFrame::SchemaMoved(QComboBox *Box, int &Position)
{
    // Remembers where the chosen schema stands in the list and reports only a real move. With
    // pg_catalog at index 1 and Position at -1, the first call stores 1 and returns true, the next
    // returns false. A schema that is not listed gives -1, so after a reset to -1 it does not
    // count as a move.
    const int position = Box->findText(SchemaOf(Box), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (position == Position)
        return false;
    Position = position;
    return true;
}

QString TPostgreSQLDesignAggregateFrame::StateFunctionsSQL(const QString &Schema,
                                                           const QString &StateType,
                                                           const QString &ArgumentTypes)
{
    // The inner query spells out each function's argument and return types, and the outer one
    // filters on them, since a WHERE cannot use column aliases of its own SELECT. Types in schemas
    // starting with pg_ appear as the server prints them, integer and not int4; others appear by
    // bare name. ORDER BY gs keeps the arguments in declared order, which the comparison of the
    // joined text relies on.
    QStringList S;
    S << "SELECT DISTINCT r.proname AS func"
      << "FROM"
      << "("
      << "SELECT n.nspname, p.oid, p.proname,"
      << "array_to_string(ARRAY("
      << "SELECT CASE WHEN tn.nspname !~ '^pg_.*' THEN t.typname ELSE textin(regtypeout(t.oid)) "
         "END FROM"
      << "pg_type t, pg_namespace tn, generate_series(array_lower(p.proargtypes, 1), "
         "array_upper(p.proargtypes, 1)) AS gs WHERE t.oid=(p.proargtypes)[gs] AND "
         "tn.oid=t.typnamespace ORDER BY gs"
      << "), ',') AS ptypes,"
      << "CASE WHEN rn.nspname !~ '^pg_.*' THEN r.typname ELSE textin(regtypeout(r.oid)) END AS "
         "returntype"
      << "FROM pg_proc p"
      << "LEFT JOIN pg_namespace n ON n.oid=p.pronamespace"
      << "LEFT JOIN pg_type r ON r.oid=p.prorettype"
      << "LEFT JOIN pg_namespace rn ON rn.oid=r.typnamespace"
      << ") r";
    // A null ArgumentTypes, as FillFinalFunctions passes it, is the switch for final functions.
    // Otherwise a state function must return the state type and take it first, followed by the
    // inputs: state integer with inputs "text,bigint" looks for return type integer and arguments
    // "integer,text,bigint".
    if (ArgumentTypes.isNull())
        // Final functions take the state alone.
        S << "WHERE r.ptypes=" + Literal(StateType);
    else
        S << "WHERE r.returntype=" + Literal(StateType)
          << "AND r.ptypes=" + Literal(StateType + u',' + ArgumentTypes);
    S << "AND r.nspname=" + Literal(Schema) << "ORDER BY r.proname";
    return S.join(u'\n');
}

QString TPostgreSQLDesignAggregateFrame::SortOperatorsSQL(const QString &Schema,
                                                          const QString &InputTypes)
{
    QStringList S;
    // Lists operators whose two operands have the same built-in type. Prefix operators drop out
    // because their missing left operand joins as null. InputTypes is compared with one type name,
    // so a list such as "integer,text" matches nothing; PostgreSQL allows a sort operator only for
    // an aggregate with a single argument.
    S << "SELECT DISTINCT o.oprname"
      << "FROM pg_operator o"
      << "LEFT JOIN pg_namespace n ON n.oid=o.oprnamespace"
      << "LEFT JOIN pg_type lt ON lt.oid=o.oprleft"
      << "LEFT JOIN pg_namespace ltn ON ltn.oid=lt.typnamespace"
      << "LEFT JOIN pg_type rt ON rt.oid=o.oprright"
      << "LEFT JOIN pg_namespace rtn ON rtn.oid=rt.typnamespace"
      << "WHERE n.nspname=" + Literal(Schema) << "AND ltn.oid=rtn.oid AND lt.oid=rt.oid"
      << "AND ltn.nspname='pg_catalog'"
      << "AND textin(regtypeout(lt.oid))=" + Literal(InputTypes) << "ORDER BY o.oprname";
    return S.join(u'\n');
}

void TPostgreSQLDesignAggregateFrame::FillStateFunctions()
{
    TBaseQuery *query = GetBaseQuery();
    if (!query)
        return;
    try {
        query->OpenSQL(StateFunctionsSQL(SchemaOf(StateFunctionSchemaComboBox),
                                         StateTypeComboBox->currentText().trimmed(),
                                         InputTypeList()));
        // No blank entry here, because an aggregate must have a state function; the final function
        // and the sort operator are optional and get one.
        SetItems(StateFunctionComboBox, ListedNames(query), false);
    } catch (const std::exception &E) {
        ShowError(E);
    }
}

void TPostgreSQLDesignAggregateFrame::FillFinalFunctions()
{
    TBaseQuery *query = GetBaseQuery();
    if (!query)
        return;
    try {
        // The null QString asks for functions that take the state type alone, so this list does
        // not depend on the input types.
        query->OpenSQL(StateFunctionsSQL(SchemaOf(FinalFunctionSchemaComboBox),
                                         StateTypeComboBox->currentText().trimmed(), QString()));
        SetItems(FinalFunctionComboBox, ListedNames(query), true);
    } catch (const std::exception &E) {
        ShowError(E);
    }
}

void TPostgreSQLDesignAggregateFrame::FillSortOperators()
{
    TBaseQuery *query = GetBaseQuery();
    if (!query)
        return;
    try {
        query->OpenSQL(SortOperatorsSQL(SchemaOf(SortOperatorSchemaComboBox), InputTypeList()));
        SetItems(SortOperatorComboBox, ListedNames(query), true);
    } catch (const std::exception &E) {
        ShowError(E);
    }
}

QString TPostgreSQLDesignAggregateFrame::InputTypeList() const
{
    QStringList types;
    // Row order is argument order, so moving a row changes the result. Rows integer and text give
    // "integer,text", the form in which StateFunctionsSQL compares arguments.
    for (int row = InputTypesGrid->FixedRows(); row < InputTypesGrid->RowCount(); ++row)
        types << InputTypesGrid->Cells(icType, row).trimmed();
    return types.join(u',');
}

// ---- handlers ----------------------------------------------------------------------------------

void TPostgreSQLDesignAggregateFrame::StateTypeSchemaComboBoxChange()
{
    if (!SchemaMoved(StateTypeSchemaComboBox, FStateTypeSchemaPosition))
        return;
    Changed();
    TBaseQuery *query = GetBaseQuery();
    if (!query)
        return;
    try {
        query->ListTypes(SchemaOf(StateTypeSchemaComboBox), QString(), true);
        SetItems(StateTypeComboBox, ListedNames(query), true);
    } catch (const std::exception &E) {
        // Forgetting the position lets the next change signal try the same schema again, which
        // SchemaMoved would otherwise turn away.
        FStateTypeSchemaPosition = -1;
        ShowError(E);
    }
    // The kept type name may stand elsewhere in the new list or be missing from it, so the
    // function lists may need refilling too.
    StateTypeComboBoxChange();
}

void TPostgreSQLDesignAggregateFrame::StateTypeComboBoxChange()
{
    // Text that is not in the list has position -1, so typing towards a name costs no queries:
    // with integer listed, "int" and "integ" stay at -1, and only the full "integer" finds an
    // index and refills both function lists. The edit itself is marked each time.
    const int position = StateTypeComboBox->findText(StateTypeComboBox->currentText(),
                                                     Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (position != FStateTypePosition) {
        FStateTypePosition = position;
        FillStateFunctions();
        FillFinalFunctions();
    }
    Changed();
}

void TPostgreSQLDesignAggregateFrame::StateFunctionSchemaComboBoxChange()
{
    if (!SchemaMoved(StateFunctionSchemaComboBox, FStateFunctionSchemaPosition))
        return;
    Changed();
    FillStateFunctions();
}

void TPostgreSQLDesignAggregateFrame::FinalFunctionSchemaComboBoxChange()
{
    if (!SchemaMoved(FinalFunctionSchemaComboBox, FFinalFunctionSchemaPosition))
        return;
    Changed();
    FillFinalFunctions();
}

void TPostgreSQLDesignAggregateFrame::SortOperatorSchemaComboBoxChange()
{
    if (!SchemaMoved(SortOperatorSchemaComboBox, FSortOperatorSchemaPosition))
        return;
    Changed();
    FillSortOperators();
}

void TPostgreSQLDesignAggregateFrame::InputTypesGridSelectEditor(int ACol, int ARow,
                                                                 QWidget *&Editor)
{
    // Only the settings of the grid's own pick list editor are changed here; an editor of another
    // kind is left as it is.
    auto *pickList = qobject_cast<TPickListCellEditor *>(Editor);
    if (!pickList)
        return;
    if (ACol == icSchema) {
        pickList->SetStyle(csDropDownList);
        return;
    }
    // A type may be typed freely, unlike the schema, which has to come from the list.
    pickList->SetStyle(csDropDown);
    // The types of the row's schema.
    QString schema = InputTypesGrid->Cells(icSchema, ARow).trimmed();
    // A blank schema means the aggregate's own, as EditedInfo also reads it.
    if (schema.isEmpty())
        schema = Schema;
    TBaseQuery *query = GetBaseQuery();
    if (!query)
        return;
    try {
        query->ListTypes(schema, QString(), true);
        const QStringList types = QStringList{QString()} + ListedNames(query);
        // The pick list belongs to the whole column while the types depend on the row's schema, so
        // it is replaced whenever a type cell opens. The editor at hand gets the items directly as
        // well.
        InputTypesGrid->ColumnFromGridColumn(icType)->PickList = types;
        pickList->clear();
        pickList->addItems(types);
    } catch (const std::exception &E) {
        ShowError(E);
    }
}

void TPostgreSQLDesignAggregateFrame::InputTypesGridChanged()
{
    if (!Ready)
        return;
    Changed();
    const QString types = InputTypeList();
    // itemChanged also comes for the schema column, which leaves the type list as it was;
    // comparing the joined types avoids queries then. Final functions are not refilled, since they
    // depend on the state type alone.
    if (types != FInputTypeList) {
        FInputTypeList = types;
        FillStateFunctions();
        FillSortOperators();
    }
}

void TPostgreSQLDesignAggregateFrame::AddInputTypeBtnClick()
{
    // Rows count from 0 with the header included, so the old count is the index of the new row:
    // with a header and one type the count is 2 and the new row is 2.
    const int row = InputTypesGrid->RowCount();
    InputTypesGrid->SetRowCount(row + 1);
    InputTypesGrid->MoveTo(icSchema, row);
    InputTypesGrid->SetCells(icSchema, row, SystemSchema);
    Changed();
}

void TPostgreSQLDesignAggregateFrame::DeleteInputTypeBtnClick()
{
    if (!InputTypesGrid->IsDataRowSelected())
        return;
    const int row = InputTypesGrid->Row();
    if (QMessageBox::question(
            window(), UIStrings::ConfirmCaption(),
            UIStrings::PgAggDeleteInputTypeQuestion(InputTypesGrid->Cells(icType, row).trimmed()),
            QMessageBox::Yes | QMessageBox::No) == QMessageBox::No)
        return;
    InputTypesGrid->DeleteRow(row);
    // The grid keeps at least one data row to type into. With one fixed row, deleting the only
    // type leaves a count of 1, which is raised to 2, and the fresh row gets the default schema.
    if (InputTypesGrid->RowCount() <= InputTypesGrid->FixedRows()) {
        InputTypesGrid->SetRowCount(InputTypesGrid->FixedRows() + 1);
        InputTypesGrid->SetCells(icSchema, InputTypesGrid->FixedRows(), SystemSchema);
    }
    // Called directly, because removing a row from a QTableWidget does not emit itemChanged.
    InputTypesGridChanged();
}

void TPostgreSQLDesignAggregateFrame::ResetInputTypeMenuClick()
{
    if (InputTypesGrid->IsDataRowSelected())
        InputTypesGrid->ResetRow(InputTypesGrid->Row());
}

// ---- open and load -----------------------------------------------------------------------------

void TPostgreSQLDesignAggregateFrame::PrepareOpen()
{
    // No valid index equals -1, so the first listed schema or type chosen after opening counts as
    // a move and fills its dependent lists.
    FStateTypeSchemaPosition = FStateTypePosition = FStateFunctionSchemaPosition =
        FFinalFunctionSchemaPosition = FSortOperatorSchemaPosition = -1;
}

void TPostgreSQLDesignAggregateFrame::FillLists()
{
    TBaseQuery *query = ListQuery();
    // Schemas and users are both copied out before the boxes change, because each change can fire
    // a schema handler that runs a query of its own.
    const QStringList schemas = ListSchemaItems(query);
    query->ListUsers(QString());
    const QStringList users = ListedNames(query);
    for (QComboBox *box : {StateTypeSchemaComboBox, StateFunctionSchemaComboBox,
                           FinalFunctionSchemaComboBox, SortOperatorSchemaComboBox}) {
        box->clear();
        box->addItems(schemas);
    }
    InputTypesGrid->ColumnFromGridColumn(icSchema)->PickList = schemas;
    FillOwners(users);
}

void TPostgreSQLDesignAggregateFrame::ClearLoaded()
{
    ClearPostgreSQLAggregateInfo(LoadedInfo);
    // While Ready is down, InputTypesGridChanged ignores the cell set below, so preparing an empty
    // page neither marks a change nor runs queries from there. Ready is true at the end whatever
    // it was before.
    Ready = false;
    // The empty row offers the system's types, as an added row does.
    InputTypesGrid->SetCells(icSchema, InputTypesGrid->FixedRows(), SystemSchema);
    for (QComboBox *box : {StateTypeSchemaComboBox, StateFunctionSchemaComboBox,
                           FinalFunctionSchemaComboBox, SortOperatorSchemaComboBox})
        SetSchemaBox(box, SystemSchema);
    Ready = true;
}

bool TPostgreSQLDesignAggregateFrame::LoadObject()
{
    // Loaded into a local first, so a failed load leaves LoadedInfo and the controls as they were.
    TPostgreSQLAggregateInfo info;
    if (!LoadPostgreSQLAggregateInfo(Connection, Schema, TDesignObjectFrame::GetObjectName(), info))
        return false;
    LoadedInfo = info;
    InputTypesGrid->ClearRows();
    InputTypesGrid->SetRowCount(InputTypesGrid->FixedRows() + int(info.InputTypes.size()));
    for (qsizetype i = 0; i < info.InputTypes.size(); ++i) {
        const int row = InputTypesGrid->FixedRows() + int(i);
        InputTypesGrid->SetCells(icSchema, row, info.InputTypes.at(i).TypeSchema);
        InputTypesGrid->SetCells(icType, row, info.InputTypes.at(i).TypeName);
    }
    // Recorded now so that a later edit of a schema cell or an unchanged type does not look like a
    // new type list.
    FInputTypeList = InputTypeList();
    SetSchemaBox(StateTypeSchemaComboBox, info.StateTypeSchema);
    StateTypeComboBox->setEditText(info.StateType);
    // The schema comes before the type, since changing it refills the type list. The handler is
    // called directly because setEditText sends no signal when the text is already the same, and
    // the remembered position must still match the list.
    StateTypeComboBoxChange();
    SetSchemaBox(StateFunctionSchemaComboBox, info.StateFunctionSchema);
    SetSchemaBox(FinalFunctionSchemaComboBox,
                 info.FinalFunction.isEmpty() ? QString() : info.FinalFunctionSchema);
    // The schema handlers skip a schema that has not moved, for instance pg_catalog after
    // ClearLoaded, so the lists are filled explicitly for the loaded types.
    FillStateFunctions();
    FillFinalFunctions();
    // The names are set after the lists, because SetItems puts back whatever text the box held
    // before.
    StateFunctionComboBox->setEditText(info.StateFunction);
    FinalFunctionComboBox->setEditText(info.FinalFunction);
    SetSchemaBox(SortOperatorSchemaComboBox,
                 info.SortOperator.isEmpty() ? QString() : info.SortOperatorSchema);
    FillSortOperators();
    SortOperatorComboBox->setEditText(info.SortOperator);
    InitialConditionEdit->setText(info.InitialCondition);
    ShowOwnerAndComment(info.Owner, info.Comment);
    return true;
}

bool TPostgreSQLDesignAggregateFrame::LoadDefinition()
{
    if (!TPostgreSQLObjectFrame::LoadDefinition())
        return false;
    // Writing the loaded types may leave the grid's own flag set, and GetModified would then
    // report a change the user never made.
    InputTypesGrid->SetModified(false);
    return true;
}

// ---- save --------------------------------------------------------------------------------------

TPostgreSQLAggregateInfo TPostgreSQLDesignAggregateFrame::EditedInfo(const QString &Name) const
{
    TPostgreSQLAggregateInfo info;
    info.SchemaName = Schema;
    info.AggregateName = Name;
    for (int row = InputTypesGrid->FixedRows(); row < InputTypesGrid->RowCount(); ++row) {
        // A blank schema is stored as the aggregate's own schema, so the statements get an
        // explicit one.
        const QString schema = InputTypesGrid->Cells(icSchema, row).trimmed();
        info.InputTypes << TPostgreSQLInputTypeInfo{schema.isEmpty() ? Schema : schema,
                                                    InputTypesGrid->Cells(icType, row).trimmed()};
    }
    const auto pair = [this](const QComboBox *SchemaBox, const QComboBox *Box, QString &SchemaField,
                             QString &NameField) {
        PgDesignerParts::ReadNamePair(SchemaBox, Box, Schema, SchemaField, NameField);
    };
    pair(StateTypeSchemaComboBox, StateTypeComboBox, info.StateTypeSchema, info.StateType);
    pair(StateFunctionSchemaComboBox, StateFunctionComboBox, info.StateFunctionSchema,
         info.StateFunction);
    pair(FinalFunctionSchemaComboBox, FinalFunctionComboBox, info.FinalFunctionSchema,
         info.FinalFunction);
    pair(SortOperatorSchemaComboBox, SortOperatorComboBox, info.SortOperatorSchema,
         info.SortOperator);
    info.InitialCondition = InitialConditionEdit->text().trimmed();
    info.Owner = EditedOwner();
    info.Comment = EditedComment();
    // The page has no controls for privileges, so the loaded ones are passed through; otherwise
    // the comparison would see them as removed.
    info.Privileges = LoadedInfo.Privileges;
    return info;
}

QStringList TPostgreSQLDesignAggregateFrame::GenerateSQL(const QString &Name, bool IsNew,
                                                         bool SaveAs)
{
    const TPostgreSQLAggregateInfo info = EditedInfo(Name);
    // Saving under another name creates a complete new aggregate, so only an ordinary save
    // compares with LoadedInfo.
    if (IsNew || SaveAs)
        return GeneratePostgreSQLAggregateCreateSQL(info);
    return GeneratePostgreSQLAggregateSQL(info, LoadedInfo);
}

QString TPostgreSQLDesignAggregateFrame::GetPromptName(const QString &Name) const
{
    // Cuts at the last "(", the one NameFromPrompt adds: "total" with inputs integer and text
    // becomes "total(integer,text)" and comes back as "total". A name without a parenthesis is
    // returned whole.
    const qsizetype p = Name.lastIndexOf(u'(');
    return p < 0 ? Name : Name.left(p);
}

QString TPostgreSQLDesignAggregateFrame::NameFromPrompt(const QString &Entered) const
{
    // The argument list goes with the name, so that a name holding "(" stays whole.
    return Entered.trimmed() + u'(' + InputTypeList() + u')';
}

QString TPostgreSQLDesignAggregateFrame::GetSavedObjectName(const QString &Name)
{
    // The argument list in Name holds the types as typed, so it is dropped and rebuilt from the
    // grid, with each type's schema taken into account.
    const TPostgreSQLAggregateInfo info = EditedInfo(Name);
    QStringList types;
    for (const TPostgreSQLInputTypeInfo &type : info.InputTypes)
        types << FormatPostgreSQLTypeName(type.TypeSchema, type.TypeName, QString(), QString(), 0);
    // If the server cannot be asked, the locally formatted names are used, so a failure here does
    // not stop a name from being returned.
    QString printed;
    try {
        // As the tree names the arguments: how the server prints each type.
        printed = PostgreSQLPrintedTypes(Connection, types);
    } catch (const std::exception &) {
        printed = types.join(u',');
    }
    return GetPromptName(Name) + u'(' + printed + u')';
}
