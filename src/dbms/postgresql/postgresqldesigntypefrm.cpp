/*
 * Edits the three kinds of type offered here, base, composite and enum, on panels of which one is
 * visible at a time. FillLists fills the boxes, LoadObject copies a type into LoadedInfo and the
 * widgets, EditedInfo reads back the part belonging to the chosen kind, and GenerateSQL creates
 * the type or compares it with LoadedInfo. Name boxes depend on their schema box, and remembered
 * positions avoid listing the same schema twice. An attribute of a user type keeps its schema and
 * type name in a data object on its name cell, edited through the boxes below the grid. Ready is
 * switched off while code fills those boxes.
 */
#include "dbms/postgresql/postgresqldesigntypefrm.h"
#include "dbms/postgresql/postgresqldesignerparts.h"

#include "controls/MStringGrid.h"
#include "controls/MStringGridEditors.h"
#include "controls/MSynEdit.h"
#include "core/basequery.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/sqltext.h"
#include "platform/exception.h"
#include "resources/uistrings.h"
#include "shell/designer/commentfrm.h"
#include "shell/designer/sqlpreviewfrm.h"
#include "shell/mainimages.h"
#include "shell/pages/designtypepage.h"
#include "shell/pages/pageframes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

// A static object: its constructor runs at program start and ties the type page to this frame for
// PostgreSQL.
static const TPageFrameRegistration<TDesignTypePage, TPostgreSQLDesignTypeFrame>
    Registration(DatabaseKind::PostgreSQL);

namespace
{

using PgDesignerParts::AddPage;
using PgDesignerParts::Check;
using PgDesignerParts::Combo;
using PgDesignerParts::Edit;
using PgDesignerParts::FullLayout;
using PgDesignerParts::Label;

// The filter lines of each function role's list, in the order of TFunctionRole.
const QStringList &RoleFilter(int Role)
{
    // The conditions use the column names f.pargs, f.rettype and f.pronargs that FunctionListSQL
    // gives its inner query, so the two must change together. Argument types are compared as one
    // text joined by "," without spaces: an input function has to read "cstring" or
    // "cstring,oid,integer". Lines beginning with AND rely on the WHERE already written before
    // them.
    static const QList<QStringList> filters = {
        {QStringLiteral("AND (f.pargs='cstring' OR f.pargs='cstring,oid,integer')")},
        {QStringLiteral("AND f.pronargs=1"), QStringLiteral("AND f.rettype='cstring'")},
        {QStringLiteral(" AND (f.pargs='internal' OR f.pargs='internal,oid,integer')")},
        {QStringLiteral("AND f.pronargs=1"), QStringLiteral("AND f.rettype='bytea'")},
        {QStringLiteral("AND f.pargs='internal'"), QStringLiteral("AND f.rettype='boolean'")},
        {QStringLiteral("AND f.pargs='cstring[]'"), QStringLiteral("AND f.rettype='integer'")},
        {QStringLiteral("AND f.pargs='integer'"), QStringLiteral("AND f.rettype='cstring'")}};
    return filters.at(Role);
}

// Indexed by role like RoleFilter, so the order has to stay the same. The constructor adds a
// suffix to form the object names: "Input" becomes "InputFunctionSchemaComboBox" and
// "InputFunctionComboBox".
const char *const FunctionBoxNames[] = {"Input",   "Output", "Receive", "Send",
                                        "Analyze", "ModIn",  "ModOut"};

// Recognises the entry of the type column that stands for a user type. With this entry the real
// schema and type name are in the row's data object, not in the cell. Spaces around it and letter
// case are ignored because the column also accepts typed text.
bool IsObjectTypes(const QString &Text)
{
    return Text.trimmed().toUpper() == UIStrings::PgObjectTypes().toUpper();
}

// For a box with a fixed list, a text that is not in the list leaves the selection unchanged. An
// editable box simply takes the text.
void SelectOrType(QComboBox *Box, const QString &Text)
{
    const int index = Box->findText(Text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0 && !Box->isEditable())
        Box->setCurrentIndex(index);
    else if (Box->isEditable())
        Box->setEditText(Text);
}

} // namespace

// Returns a new object that belongs to the caller. The two members declared by this class are
// copied by hand after Assign, so a member added to the class needs a line here as well.
TPostgreSQLCompositeTypeData *TPostgreSQLCompositeTypeData::Clone() const
{
    auto *copy = new TPostgreSQLCompositeTypeData();
    copy->Assign(this);
    copy->DataTypeSchema = DataTypeSchema;
    copy->DataType = DataType;
    return copy;
}

// Builds the three panels into the same layout, connects the signals once the widgets exist, and
// finally calls the handlers whose result has to be visible from the start.
TPostgreSQLDesignTypeFrame::TPostgreSQLDesignTypeFrame(QWidget *AOwner)
    : TPostgreSQLObjectFrame(AOwner)
{
    setObjectName(QStringLiteral("TPostgreSQLDesignTypeFrame"));
    SetObjectType(ItemType::Type);
    // No list has been read yet. Since a valid position starts at 0, -1 makes the first schema
    // found count as a change for each role.
    FFunctionPositions.fill(-1);

    TypeComboBox =
        Combo(DesignToolBar, QStringLiteral("TypeComboBox"), false, UIStrings::PgTypeKinds());
    DesignToolBar->addSeparator();
    DesignToolBar->addWidget(TypeComboBox);
    // A copy under another name is made by the tree's copy, not here.
    SaveAsBtn->defaultAction()->setVisible(false);

    AddGeneralTab();
    auto *generalLayout = FullLayout(GeneralTab);

    // Base type panel.
    BaseTypePanel = new QWidget(GeneralTab);
    BaseTypePanel->setObjectName(QStringLiteral("BaseTypePanel"));
    auto *grid = new QGridLayout(BaseTypePanel);
    const QStringList schemaLabels = UIStrings::PgTypeFunctionSchemaLabels();
    const QStringList functionLabels = UIStrings::PgTypeFunctionLabels();
    // Fills one grid row: label and widget in columns 0 and 1, and a second pair in columns 2 and
    // 3. A null on the right leaves that cell empty, as for the Variable check box, which carries
    // its own caption.
    const auto addPair = [&](int Row, QLabel *LeftLabel, QWidget *Left, QLabel *RightLabel,
                             QWidget *Right) {
        grid->addWidget(LeftLabel, Row, 0);
        grid->addWidget(Left, Row, 1);
        if (RightLabel)
            grid->addWidget(RightLabel, Row, 2);
        if (Right)
            grid->addWidget(Right, Row, 3);
    };
    for (int role = 0; role < FunctionRoles; ++role) {
        const QString base = QString::fromLatin1(FunctionBoxNames[role]);
        FunctionSchemaBoxes[role] =
            Combo(BaseTypePanel, base + QStringLiteral("FunctionSchemaComboBox"), false);
        FunctionBoxes[role] = Combo(BaseTypePanel, base + QStringLiteral("FunctionComboBox"), true);
        FunctionSchemaBoxes[role]->setMinimumWidth(180);
        FunctionBoxes[role]->setMinimumWidth(180);
    }
    // The named members point to the same widgets as the arrays. Loops use the arrays by role and
    // other code can use the names; a change through one is seen through the other.
    InputFunctionSchemaComboBox = FunctionSchemaBoxes[frInput];
    InputFunctionComboBox = FunctionBoxes[frInput];
    OutputFunctionSchemaComboBox = FunctionSchemaBoxes[frOutput];
    OutputFunctionComboBox = FunctionBoxes[frOutput];
    ReceiveFunctionSchemaComboBox = FunctionSchemaBoxes[frReceive];
    ReceiveFunctionComboBox = FunctionBoxes[frReceive];
    SendFunctionSchemaComboBox = FunctionSchemaBoxes[frSend];
    SendFunctionComboBox = FunctionBoxes[frSend];
    AnalyzeFunctionSchemaComboBox = FunctionSchemaBoxes[frAnalyze];
    AnalyzeFunctionComboBox = FunctionBoxes[frAnalyze];
    ModInFunctionSchemaComboBox = FunctionSchemaBoxes[frModIn];
    ModInFunctionComboBox = FunctionBoxes[frModIn];
    ModOutFunctionSchemaComboBox = FunctionSchemaBoxes[frModOut];
    ModOutFunctionComboBox = FunctionBoxes[frModOut];
    // Returns the four widgets of the row so that a caller can keep them and hide the row as a
    // whole.
    const auto functionRow = [&](int Row, int Role) {
        QLabel *left = new QLabel(schemaLabels.at(Role), BaseTypePanel);
        QLabel *right = new QLabel(functionLabels.at(Role), BaseTypePanel);
        addPair(Row, left, FunctionSchemaBoxes[Role], right, FunctionBoxes[Role]);
        return QList<QWidget *>{left, FunctionSchemaBoxes[Role], right, FunctionBoxes[Role]};
    };
    functionRow(0, frInput);
    functionRow(1, frOutput);
    InternalLengthEdit = Edit(BaseTypePanel, QStringLiteral("InternalLengthEdit"));
    VariableCheckBox =
        Check(BaseTypePanel, QStringLiteral("VariableCheckBox"), UIStrings::PgTypeVariable());
    PassedByValueCheckBox = Check(BaseTypePanel, QStringLiteral("PassedByValueCheckBox"),
                                  UIStrings::PgTypePassedByValue());
    addPair(2, new QLabel(UIStrings::PgTypeInternalLengthLabel(), BaseTypePanel),
            InternalLengthEdit, nullptr, VariableCheckBox);
    grid->addWidget(PassedByValueCheckBox, 3, 1);
    AlignmentComboBox = Combo(BaseTypePanel, QStringLiteral("AlignmentComboBox"), false,
                              PostgreSQLTypeAlignments());
    StorageComboBox =
        Combo(BaseTypePanel, QStringLiteral("StorageComboBox"), false, PostgreSQLTypeStorages());
    addPair(4, new QLabel(UIStrings::PgTypeAlignmentLabel(), BaseTypePanel), AlignmentComboBox,
            new QLabel(UIStrings::PgTypeStorageLabel(), BaseTypePanel), StorageComboBox);
    DefaultValueEdit = Edit(BaseTypePanel, QStringLiteral("DefaultValueEdit"));
    DelimiterEdit = Edit(BaseTypePanel, QStringLiteral("DelimiterEdit"));
    DelimiterEdit->setMaxLength(1);
    addPair(5, new QLabel(UIStrings::PgTypeDefaultValueLabel(), BaseTypePanel), DefaultValueEdit,
            new QLabel(UIStrings::PgTypeDelimiterLabel(), BaseTypePanel), DelimiterEdit);
    ElementTypeSchemaComboBox =
        Combo(BaseTypePanel, QStringLiteral("ElementTypeSchemaComboBox"), false);
    ElementTypeComboBox = Combo(BaseTypePanel, QStringLiteral("ElementTypeComboBox"), true);
    addPair(6, new QLabel(UIStrings::PgTypeElementTypeSchemaLabel(), BaseTypePanel),
            ElementTypeSchemaComboBox,
            new QLabel(UIStrings::PgTypeElementTypeLabel(), BaseTypePanel), ElementTypeComboBox);
    functionRow(7, frReceive);
    functionRow(8, frSend);
    functionRow(9, frAnalyze);
    // Kept because SetConnection shows or hides these two rows depending on the server version.
    FModifierRows[0] = functionRow(10, frModIn);
    FModifierRows[1] = functionRow(11, frModOut);
    // Row 12 lies below the last used row, 11, and column 4 to the right of the last used one, 3.
    // They take up the spare space, so the fields stay together at the top left.
    grid->setRowStretch(12, 1);
    grid->setColumnStretch(4, 1);
    generalLayout->addWidget(BaseTypePanel, 1);

    // Composite type panel.
    CompositeTypePanel = new QWidget(GeneralTab);
    CompositeTypePanel->setObjectName(QStringLiteral("CompositeTypePanel"));
    auto *compositeLayout = new QVBoxLayout(CompositeTypePanel);
    compositeLayout->setContentsMargins(2, 2, 2, 2);
    TMToolBar *compositeBar =
        CreateDesignToolBar(CompositeTypePanel, QStringLiteral("CompositeTypeToolBar"));
    AddAttributeBtn = AddDesignToolButton(compositeBar, QStringLiteral("AddAttributeBtn"),
                                          UIStrings::PgTypeAddAttribute(), MainImages::NewObject);
    DeleteAttributeBtn =
        AddDesignToolButton(compositeBar, QStringLiteral("DeleteAttributeBtn"),
                            UIStrings::PgTypeDeleteAttribute(), MainImages::Delete);
    connect(AddAttributeBtn->defaultAction(), &QAction::triggered, this,
            [this] { AddAttributeBtnClick(); });
    connect(DeleteAttributeBtn->defaultAction(), &QAction::triggered, this,
            [this] { DeleteAttributeBtnClick(); });
    AttributesGrid = new TMStringGrid(CompositeTypePanel);
    AttributesGrid->setObjectName(QStringLiteral("AttributesGrid"));
    AttributesGrid->SetFixedRows(1);
    AttributesGrid->SetFixedCols(1);
    AttributesGrid->SetColCount(5);
    AttributesGrid->SetRowCount(1);
    // Two ways of counting meet here. Columns(0) is the first data column, whereas the ac
    // constants count grid columns including the fixed one at 0, as the widths below show.
    // ColumnFromGridColumn converts from the second to the first.
    AttributesGrid->Columns(0)->SetTitle(UIStrings::PgNameColumn());
    AttributesGrid->Columns(1)->SetTitle(UIStrings::PgTypeColumn());
    AttributesGrid->Columns(2)->SetTitle(UIStrings::PgLengthColumn());
    AttributesGrid->Columns(3)->SetTitle(UIStrings::PgDecimalsColumn());
    AttributesGrid->ColumnFromGridColumn(acType)->ButtonStyle = cbsPickList;
    AttributesGrid->ColumnFromGridColumn(acType)->DropDownRows = 16;
    AttributesGrid->SetOptions(TGridOptions(goVertLine | goHorzLine | goColSizing | goEditing |
                                            goAlwaysShowEditor | goSmoothScroll));
    AttributesGrid->SetColWidths(0, 24);
    AttributesGrid->SetColWidths(acName, 180);
    AttributesGrid->SetColWidths(acType, 200);
    // The grid's callbacks pass on only what the handlers need. The editor goes by reference, so
    // the handler works on the very editor the grid is about to show.
    AttributesGrid->OnSelectEditor = [this](QObject *, int C, int, QWidget *&E) {
        AttributesGridSelectEditor(C, E);
    };
    AttributesGrid->OnRowSelectChanged = [this](QObject *, int Old, int New) {
        AttributesGridRowSelectChanged(Old, New);
    };
    AttributesGrid->OnEditorTextChanged = [this](QObject *, int C, int R, const QString &V) {
        AttributesGridEditorTextChanged(C, R, V);
    };
    connect(AttributesGrid, &QTableWidget::itemChanged, this,
            [this] { InputFunctionComboBoxChange(); });
    AttributePageControl = new QTabWidget(CompositeTypePanel);
    AttributePageControl->setObjectName(QStringLiteral("AttributePageControl"));
    QWidget *properties = AddPage(AttributePageControl, QStringLiteral("AttributePropertiesTab"),
                                  UIStrings::PgTypeAttributeProperties());
    auto *propertiesForm = new QFormLayout(properties);
    propertiesForm->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    FieldTypeSchemaLabel = Label(properties, QStringLiteral("FieldTypeSchemaLabel"),
                                 UIStrings::PgTypeSchemaOfTypeLabel());
    FieldTypeSchemaComboBox = Combo(properties, QStringLiteral("FieldTypeSchemaComboBox"), false);
    FieldTypeNameLabel =
        Label(properties, QStringLiteral("FieldTypeNameLabel"), UIStrings::PgTypeTypeNameLabel());
    FieldTypeNameComboBox = Combo(properties, QStringLiteral("FieldTypeNameComboBox"), true);
    FieldTypeSchemaComboBox->setMinimumWidth(220);
    FieldTypeNameComboBox->setMinimumWidth(220);
    propertiesForm->addRow(FieldTypeSchemaLabel, FieldTypeSchemaComboBox);
    propertiesForm->addRow(FieldTypeNameLabel, FieldTypeNameComboBox);
    compositeLayout->addWidget(compositeBar);
    compositeLayout->addWidget(AttributesGrid, 1);
    compositeLayout->addWidget(AttributePageControl);
    generalLayout->addWidget(CompositeTypePanel, 1);

    // Enum type panel.
    EnumTypePanel = new QWidget(GeneralTab);
    EnumTypePanel->setObjectName(QStringLiteral("EnumTypePanel"));
    auto *enumLayout = new QVBoxLayout(EnumTypePanel);
    enumLayout->setContentsMargins(2, 2, 2, 2);
    TMToolBar *enumBar = CreateDesignToolBar(EnumTypePanel, QStringLiteral("EnumTypeToolBar"));
    AddLabelBtn = AddDesignToolButton(enumBar, QStringLiteral("AddLabelBtn"),
                                      UIStrings::PgTypeAddLabel(), MainImages::NewObject);
    DeleteLabelBtn = AddDesignToolButton(enumBar, QStringLiteral("DeleteLabelBtn"),
                                         UIStrings::PgTypeDeleteLabel(), MainImages::Delete);
    connect(AddLabelBtn->defaultAction(), &QAction::triggered, this,
            [this] { AddLabelBtnClick(); });
    connect(DeleteLabelBtn->defaultAction(), &QAction::triggered, this,
            [this] { DeleteLabelBtnClick(); });
    LabelsGrid = new TMStringGrid(EnumTypePanel);
    LabelsGrid->setObjectName(QStringLiteral("LabelsGrid"));
    LabelsGrid->SetFixedRows(1);
    LabelsGrid->SetFixedCols(1);
    LabelsGrid->SetColCount(2);
    // One row means the header alone: a type without labels has no data rows.
    LabelsGrid->SetRowCount(1);
    LabelsGrid->Columns(0)->SetTitle(UIStrings::PgTypeLabelColumn());
    LabelsGrid->SetOptions(TGridOptions(goVertLine | goHorzLine | goColSizing | goEditing |
                                        goRowSelect | goSmoothScroll));
    LabelsGrid->SetColWidths(0, 24);
    LabelsGrid->SetColWidths(lcLabel, 300);
    connect(LabelsGrid, &QTableWidget::itemChanged, this,
            [this] { InputFunctionComboBoxChange(); });
    enumLayout->addWidget(enumBar);
    enumLayout->addWidget(LabelsGrid, 1);
    generalLayout->addWidget(EnumTypePanel, 1);

    AddOwnerTab();

    AddCommentTab();

    AddPreviewTab();

    connect(TypeComboBox, &QComboBox::currentIndexChanged, this, [this] { TypeComboBoxChange(); });
    for (int role = 0; role < FunctionRoles; ++role) {
        // The role is captured by value because the loop variable is gone when the signal arrives.
        // One handler thus serves the schema boxes of the different roles.
        connect(FunctionSchemaBoxes[role], &QComboBox::currentIndexChanged, this,
                [this, role] { FunctionSchemaComboBoxChange(TFunctionRole(role)); });
        connect(FunctionBoxes[role], &QComboBox::editTextChanged, this,
                [this] { InputFunctionComboBoxChange(); });
    }
    for (QLineEdit *edit : {InternalLengthEdit, DefaultValueEdit, DelimiterEdit})
        connect(edit, &QLineEdit::textChanged, this, [this] { InputFunctionComboBoxChange(); });
    // Lets eventFilter see the keys before the edit does, so that unwanted ones can be dropped.
    InternalLengthEdit->installEventFilter(this);
    connect(PassedByValueCheckBox, &QCheckBox::toggled, this,
            [this] { InputFunctionComboBoxChange(); });
    connect(VariableCheckBox, &QCheckBox::toggled, this, [this] { VariableCheckBoxChange(); });
    for (QComboBox *box : {AlignmentComboBox, StorageComboBox})
        connect(box, &QComboBox::currentIndexChanged, this,
                [this] { InputFunctionComboBoxChange(); });
    connect(ElementTypeComboBox, &QComboBox::editTextChanged, this,
            [this] { InputFunctionComboBoxChange(); });
    connect(ElementTypeSchemaComboBox, &QComboBox::currentIndexChanged, this,
            [this] { ElementTypeSchemaComboBoxChange(); });
    connect(FieldTypeSchemaComboBox, &QComboBox::currentIndexChanged, this,
            [this] { FieldTypeSchemaComboBoxChange(); });
    connect(FieldTypeNameComboBox, &QComboBox::editTextChanged, this,
            [this] { FieldTypeNameComboBoxChange(); });
    // Nothing has changed the kind since its signal was connected, so the handler is called by
    // hand. Without this call the three panels would be visible together.
    TypeComboBoxChange();
    // An empty type is not a user type, so the boxes below the grid start disabled.
    UpdateAttributeTypeControls(QString());
    FinishSetup();
}

// ---- state -------------------------------------------------------------------------------------

void TPostgreSQLDesignTypeFrame::SetConnection(TMConnection *Value)
{
    TDesignObjectFrame::SetConnection(Value);
    // The rows for the modifier functions are hidden only when a connected server is known to be
    // older than PgTypeModifierVersion. Without a connection the version is unknown and they stay
    // visible.
    const bool modifiers =
        !Value || !Value->Connected() || Value->ServerVersionNumber() >= PgTypeModifierVersion;
    for (const QList<QWidget *> &row : FModifierRows)
        for (QWidget *w : row)
            w->setVisible(modifiers);
}

void TPostgreSQLDesignTypeFrame::SetModified(bool Value)
{
    // The two grids keep modified flags of their own, and GetModified combines them with the
    // frame's flag. Clearing only the frame's flag would leave the page modified after a save, so
    // the value is passed on to both grids. While Ready is off, only the frame's flag is set.
    TPostgreSQLObjectFrame::SetModified(Value);
    if (!Ready || !AttributesGrid)
        return;
    AttributesGrid->SetModified(Value);
    LabelsGrid->SetModified(Value);
}

bool TPostgreSQLDesignTypeFrame::GetModified() const
{
    // The null checks let this be asked before the grids have been created.
    return TPostgreSQLObjectFrame::GetModified() ||
           (AttributesGrid && AttributesGrid->GetModified()) ||
           (LabelsGrid && LabelsGrid->GetModified());
}

void TPostgreSQLDesignTypeFrame::UpdateCommandStates()
{
    // Also reached while the frame is being built.
    if (!IdleTimer)
        return;
    PgDesignerParts::EnableSaveCommands(*this);
    // The header row does not count as a data row, so deleting is offered only when there is an
    // attribute or label to delete. The click handlers test the same condition again.
    DeleteAttributeBtn->defaultAction()->setEnabled(AttributesGrid->IsDataRowSelected());
    DeleteLabelBtn->defaultAction()->setEnabled(LabelsGrid->IsDataRowSelected());
}

// Despite its name this is the common change handler of the page: function boxes, edits, check
// boxes, grids and the other handlers report their changes here.
void TPostgreSQLDesignTypeFrame::InputFunctionComboBoxChange()
{
    Changed();
}

void TPostgreSQLDesignTypeFrame::TypeComboBoxChange()
{
    InputFunctionComboBoxChange();
    // Anything that is neither composite nor enum is treated as a base type, so exactly one panel
    // is shown. LoadObject and EditedInfo compare the whole text instead, with "base type",
    // "composite type" or "enum type" in lower case, so the entries of the kind list must fit both
    // tests.
    const QString kind = TypeComboBox->currentText().toLower();
    const bool composite = kind.contains(QLatin1String("composite"));
    const bool base = !composite && !kind.contains(QLatin1String("enum"));
    CompositeTypePanel->setVisible(composite);
    BaseTypePanel->setVisible(base);
    EnumTypePanel->setVisible(!composite && !base);
}

void TPostgreSQLDesignTypeFrame::VariableCheckBoxChange()
{
    InputFunctionComboBoxChange();
    // A variable length makes the number meaningless, so the field is disabled. Its text is kept,
    // and EditedInfo passes on both the text and the check box.
    InternalLengthEdit->setEnabled(!VariableCheckBox->isChecked());
}

bool TPostgreSQLDesignTypeFrame::NumericEditKeyPress(QKeyEvent *Key)
{
    return PgDesignerParts::NumberKeyDropped(Key, true);
}

bool TPostgreSQLDesignTypeFrame::eventFilter(QObject *Watched, QEvent *Event)
{
    // Returning true from an event filter ends the event, so a dropped key never reaches the edit.
    // Other events and widgets go to the inherited filter.
    if (Event->type() == QEvent::KeyPress && Watched == InternalLengthEdit)
        return NumericEditKeyPress(static_cast<QKeyEvent *>(Event));
    return TDesignObjectFrame::eventFilter(Watched, Event);
}

QString TPostgreSQLDesignTypeFrame::FunctionListSQL(TFunctionRole Role, const QString &Schema)
{
    QStringList S;
    // The inner query turns each function's argument types into one text, for example
    // "cstring,oid,integer", and names it pargs; the result type becomes rettype. The filtering
    // happens in the outer query because a WHERE cannot use names given in the select list of its
    // own level. The schema name is escaped since it is placed inside a quoted literal.
    S << "SELECT f.proname FROM ("
      << "SELECT n.nspname, p.proname,"
      << "p.pronargs,"
      << "array_to_string(ARRAY("
      << "SELECT textin(regtypeout(t.oid)) FROM pg_type t, "
         "generate_series(array_lower(p.proargtypes, 1), array_upper(p.proargtypes, 1)) AS gs "
         "WHERE t.oid=(p.proargtypes)[gs]"
      << "), ',') AS pargs,"
      << "textin(regtypeout(p.prorettype)) AS rettype"
      << "FROM pg_proc p"
      << "LEFT JOIN pg_namespace n ON n.oid=p.pronamespace"
      << ") f"
      << "WHERE f.nspname='" + EscapeSQLString(Schema, DatabaseKind::PostgreSQL) + u'\'';
    // The role's conditions extend the WHERE on the schema, so they have to come after it and
    // before ORDER BY.
    S << RoleFilter(Role);
    S << "ORDER BY f.proname";
    return S.join(u'\n');
}

void TPostgreSQLDesignTypeFrame::FunctionSchemaComboBoxChange(TFunctionRole Role)
{
    QComboBox *schemaBox = FunctionSchemaBoxes[Role];
    const QString schema = SchemaOf(schemaBox);
    // The empty choice and the page's own schema lead to the same position, so changing between
    // them neither queries again nor clears the chosen function.
    const int position = schemaBox->findText(schema, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (position == FFunctionPositions[Role])
        return;
    FFunctionPositions[Role] = position;
    TBaseQuery *query = GetBaseQuery();
    if (!query)
        return;
    try {
        query->OpenSQL(FunctionListSQL(Role, schema));
        // The names are read before the box is touched: if the query fails, the previous entries
        // remain. The empty first item is what the refilled box selects, so no function is chosen
        // by itself, and the user can go back to having none.
        const QStringList names = ListedNames(query);
        QComboBox *box = FunctionBoxes[Role];
        box->clear();
        box->setEditText(QString());
        box->addItems(QStringList{QString()} + names);
    } catch (const std::exception &E) {
        // Makes the next change count as new, so that the listing is tried again after an error.
        FFunctionPositions[Role] = -1;
        ShowError(E);
    }
    InputFunctionComboBoxChange();
}

// Works like FunctionSchemaComboBoxChange, with one remembered position and the types of the
// schema instead of its functions. LoadObject must call it before setting the element type,
// because a new list empties the type box.
void TPostgreSQLDesignTypeFrame::ElementTypeSchemaComboBoxChange()
{
    const QString schema = SchemaOf(ElementTypeSchemaComboBox);
    const int position =
        ElementTypeSchemaComboBox->findText(schema, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (position == FElementTypePosition)
        return;
    FElementTypePosition = position;
    TBaseQuery *query = GetBaseQuery();
    if (!query)
        return;
    try {
        query->ListTypes(schema, QString(), false);
        const QStringList names = ListedNames(query);
        ElementTypeComboBox->clear();
        ElementTypeComboBox->setEditText(QString());
        ElementTypeComboBox->addItems(QStringList{QString()} + names);
    } catch (const std::exception &E) {
        FElementTypePosition = -1;
        ShowError(E);
    }
    InputFunctionComboBoxChange();
}

// ---- attributes and labels ---------------------------------------------------------------------

TPostgreSQLCompositeTypeData *TPostgreSQLDesignTypeFrame::CurrentAttributeData() const
{
    // The result is null when no data row is selected and also when the name cell holds no data
    // object of this class, so callers have to test it.
    if (!AttributesGrid->IsDataRowSelected())
        return nullptr;
    return dynamic_cast<TPostgreSQLCompositeTypeData *>(
        AttributesGrid->GetCellData(acName, AttributesGrid->Row()));
}

void TPostgreSQLDesignTypeFrame::AddAttributeBtnClick()
{
    // Rows are counted from 0 and the count includes the header, so the old count is the index of
    // the new row: with only the header present, the count is 1 and the new attribute goes to row
    // 1.
    const int row = AttributesGrid->RowCount();
    AttributesGrid->SetRowCount(row + 1);
    // The data object is attached before the move, because the handler for a newly selected row
    // reads it to fill the boxes below the grid.
    AttributesGrid->SetCellData(acName, row, new TPostgreSQLCompositeTypeData());
    AttributesGrid->MoveTo(acName, row);
    InputFunctionComboBoxChange();
}

void TPostgreSQLDesignTypeFrame::DeleteAttributeBtnClick()
{
    if (!AttributesGrid->IsDataRowSelected())
        return;
    const int row = AttributesGrid->Row();
    QString name;
    // The question uses the name stored with the row's data and falls back to the cell's text when
    // that is empty. An attribute renamed in the grid can therefore still be asked about under its
    // stored name.
    if (const auto *data = CurrentAttributeData())
        name = data->Name;
    if (name.isEmpty())
        name = AttributesGrid->Cells(acName, row);
    if (QMessageBox::warning(window(), UIStrings::WarningCaption(),
                             UIStrings::PgTypeDeleteAttributeQuestion(name),
                             QMessageBox::Yes | QMessageBox::No) == QMessageBox::No)
        return;
    AttributesGrid->DeleteRow(row);
    InputFunctionComboBoxChange();
}

void TPostgreSQLDesignTypeFrame::AttributesGridSelectEditor(int ACol, QWidget *&Editor)
{
    if (ACol == acType) {
        // The drop-down style allows typing as well as picking, so a type that is not in the list
        // can be entered.
        if (auto *pickList = qobject_cast<TPickListCellEditor *>(Editor))
            pickList->SetStyle(csDropDown);
    } else if (auto *edit = qobject_cast<TStringCellEditor *>(Editor)) {
        // Length and decimals accept digits, "-", "." and the control characters 8 (backspace) and
        // 13 (Enter); any other key is replaced by a null character. For the remaining text column
        // the handler is reset, so that an editor used for a number before does not go on
        // filtering names.
        if (ACol == acLength || ACol == acDecimals)
            edit->OnKeyPress = [](QObject *, QChar &Key) {
                if (!Key.isDigit() && Key != u'-' && Key != u'.' && Key != QChar(8) &&
                    Key != QChar(13))
                    Key = QChar();
            };
        else
            edit->OnKeyPress = TKeyPressEvent();
    }
}

void TPostgreSQLDesignTypeFrame::AttributesGridEditorTextChanged(int ACol, int ARow,
                                                                 const QString &Text)
{
    Q_UNUSED(ARow);
    if (!Ready || ACol != acType)
        return;
    // Follows the text while it is being typed: the boxes for a user type become usable as soon as
    // the cell holds the object types entry. In that case the schema handler also runs at once, to
    // store the schema shown and to list its types.
    UpdateAttributeTypeControls(Text.trimmed());
    if (IsObjectTypes(Text))
        FieldTypeSchemaComboBoxChange();
}

void TPostgreSQLDesignTypeFrame::AttributesGridRowSelectChanged(int OldRow, int NewRow)
{
    Q_UNUSED(OldRow);
    // The new row can be the header or lie past the end, neither of which has an attribute to
    // show.
    if (!Ready || NewRow < AttributesGrid->FixedRows() || NewRow >= AttributesGrid->RowCount())
        return;
    const auto *data =
        dynamic_cast<TPostgreSQLCompositeTypeData *>(AttributesGrid->GetCellData(acName, NewRow));
    // Filling the boxes fires their change handlers. With Ready off these do not write to the
    // row's data or mark the page as modified, so merely moving through the rows changes nothing.
    Ready = false;
    if (data) {
        const QString typeName = data->DataType;
        // Schema first, then its list, then the type name: listing the types clears the name box,
        // so a name set earlier would be lost.
        SetSchemaBox(FieldTypeSchemaComboBox, data->DataTypeSchema);
        FieldTypeSchemaComboBoxChange();
        FieldTypeNameComboBox->setEditText(typeName);
    } else {
        FieldTypeSchemaComboBox->setCurrentIndex(0);
        FieldTypeNameComboBox->setEditText(QString());
    }
    Ready = true;
    // The cell's text decides whether the boxes are enabled. A row without a data object has
    // nowhere to store a user type, so it is treated like an empty type.
    UpdateAttributeTypeControls(data ? AttributesGrid->Cells(acType, NewRow).trimmed() : QString());
}

void TPostgreSQLDesignTypeFrame::UpdateAttributeTypeControls(const QString &Text)
{
    const bool enabled = IsObjectTypes(Text);
    for (QWidget *w :
         std::initializer_list<QWidget *>{FieldTypeSchemaLabel, FieldTypeSchemaComboBox,
                                          FieldTypeNameLabel, FieldTypeNameComboBox})
        w->setEnabled(enabled);
}

void TPostgreSQLDesignTypeFrame::FieldTypeSchemaComboBoxChange()
{
    auto *data = CurrentAttributeData();
    if (!data)
        return;
    // Only a change by the user is stored in the row. The box's own text is kept, so the empty
    // choice stays empty in the data, while SchemaOf below supplies the schema to list.
    if (Ready) {
        SetModified(true);
        data->DataTypeSchema = FieldTypeSchemaComboBox->currentText().trimmed();
    }
    const QString schema = SchemaOf(FieldTypeSchemaComboBox);
    const int position =
        FieldTypeSchemaComboBox->findText(schema, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // The list already belongs to this schema. Rows whose types share a schema can therefore be
    // visited without a query for each.
    if (position == FFieldTypePosition)
        return;
    TBaseQuery *query = GetBaseQuery();
    if (!query)
        return;
    try {
        query->ListTypes(schema, QString(), false);
        const QStringList names = ListedNames(query);
        // Recorded only after the listing has succeeded, so a failed one is repeated at the next
        // change.
        FFieldTypePosition = position;
        // Clearing the box would otherwise run FieldTypeNameComboBoxChange and blank the stored
        // type name. The old value is put back instead of true because
        // AttributesGridRowSelectChanged calls this with Ready already off.
        const bool ready = Ready;
        Ready = false;
        FieldTypeNameComboBox->clear();
        FieldTypeNameComboBox->setEditText(QString());
        FieldTypeNameComboBox->addItems(QStringList{QString()} + names);
        Ready = ready;
    } catch (const std::exception &E) {
        ShowError(E);
    }
}

void TPostgreSQLDesignTypeFrame::FieldTypeNameComboBoxChange()
{
    auto *data = CurrentAttributeData();
    // Texts set by code while Ready is off are not stored; only a user's choice reaches the row's
    // data.
    if (!data || !Ready)
        return;
    SetModified(true);
    data->DataType = FieldTypeNameComboBox->currentText().trimmed();
}

void TPostgreSQLDesignTypeFrame::AddLabelBtnClick()
{
    // As with attributes, the old count is the index of the new row. A label is just its text, so
    // no data object is attached.
    const int row = LabelsGrid->RowCount();
    LabelsGrid->SetRowCount(row + 1);
    LabelsGrid->MoveTo(lcLabel, row);
    InputFunctionComboBoxChange();
}

void TPostgreSQLDesignTypeFrame::DeleteLabelBtnClick()
{
    if (!LabelsGrid->IsDataRowSelected())
        return;
    const int row = LabelsGrid->Row();
    if (QMessageBox::question(window(), UIStrings::ConfirmCaption(),
                              UIStrings::PgTypeDeleteLabelQuestion(LabelsGrid->Cells(lcLabel, row)),
                              QMessageBox::Yes | QMessageBox::No) == QMessageBox::No)
        return;
    LabelsGrid->DeleteRow(row);
    InputFunctionComboBoxChange();
}

// ---- pages -------------------------------------------------------------------------------------

void TPostgreSQLDesignTypeFrame::SetSchema(const QString &Name)
{
    // EditedInfo takes its schema from the page. Moving the loaded schema along keeps a later
    // comparison from finding a difference the user did not make. For a new type the name is empty
    // and there is nothing to adjust.
    if (!LoadedInfo.TypeName.isEmpty())
        LoadedInfo.SchemaName = Name;
    TDesignObjectFrame::SetSchema(Name);
}

// ---- open and load -----------------------------------------------------------------------------

void TPostgreSQLDesignTypeFrame::PrepareOpen()
{
    // Sets the same connection again for the sake of the visibility test in SetConnection: the
    // connection may have been closed when it was first assigned, and the server version counts
    // only once it is open.
    SetConnection(Connection);
}

void TPostgreSQLDesignTypeFrame::FillLists()
{
    // The three listings share one query, so each result is copied before the next one starts. The
    // boxes are filled only after that, because adding items changes their selection and runs
    // handlers that make queries of their own.
    TBaseQuery *query = ListQuery();
    const QStringList schemas = ListSchemaItems(query);
    query->ListUsers(QString());
    const QStringList users = ListedNames(query);
    query->ListTypes(QStringLiteral("pg_catalog"), QString(), false);
    const QStringList types = ListedNames(query);
    for (QComboBox *box : FunctionSchemaBoxes) {
        box->clear();
        box->addItems(schemas);
    }
    for (QComboBox *box : {ElementTypeSchemaComboBox, FieldTypeSchemaComboBox}) {
        box->clear();
        box->addItems(schemas);
    }
    FillOwners(users);
    // An empty entry comes first, then the types of pg_catalog, and last the entry that leads to
    // the boxes for a user type.
    AttributesGrid->ColumnFromGridColumn(acType)->PickList =
        QStringList{QString()} + types + QStringList{UIStrings::PgObjectTypes()};
    AttributePageControl->setCurrentIndex(0);
}

void TPostgreSQLDesignTypeFrame::ClearLoaded()
{
    ClearPostgreSQLTypeInfo(LoadedInfo);
    TypeComboBox->setCurrentIndex(0);
    // Called directly since setCurrentIndex(0) emits nothing when the first kind is already
    // selected. The calls below have the same reason; where the position has not changed they
    // return without a query.
    TypeComboBoxChange();
    for (int role = 0; role < FunctionRoles; ++role)
        FunctionSchemaComboBoxChange(TFunctionRole(role));
    ElementTypeSchemaComboBoxChange();
}

bool TPostgreSQLDesignTypeFrame::LoadObject()
{
    // A failed load returns before LoadedInfo or a widget has been changed.
    TPostgreSQLTypeInfo info;
    if (!LoadPostgreSQLTypeInfo(Connection, Schema, TDesignObjectFrame::GetObjectName(), info))
        return false;
    LoadedInfo = info;
    // MatchFixedString ignores letter case. A kind that is not in the list gives -1 and falls back
    // to the first entry.
    const int kind = TypeComboBox->findText(info.TypeKind, Qt::MatchFixedString);
    TypeComboBox->setCurrentIndex(kind < 0 ? 0 : kind);
    TypeComboBoxChange();
    // The kind of an existing type is shown but cannot be switched.
    TypeComboBox->setEnabled(false);
    ShowOwnerAndComment(info.Owner, info.Comment);

    if (TypeComboBox->currentText().toLower() == QLatin1String("base type")) {
        const TPostgreSQLBaseTypeInfo &b = info.BaseType;
        // Both arrays are read by role in the loop below, so their entries must keep the order of
        // TFunctionRole.
        const QString schemas[] = {b.InputFunctionSchema,   b.OutputFunctionSchema,
                                   b.ReceiveFunctionSchema, b.SendFunctionSchema,
                                   b.AnalyzeFunctionSchema, b.ModInFunctionSchema,
                                   b.ModOutFunctionSchema};
        const QString functions[] = {b.InputFunction, b.OutputFunction,  b.ReceiveFunction,
                                     b.SendFunction,  b.AnalyzeFunction, b.ModInFunction,
                                     b.ModOutFunction};
        // Each schema before its function, so that the box lists that schema's functions.
        for (int role = 0; role < FunctionRoles; ++role) {
            SetSchemaBox(FunctionSchemaBoxes[role], schemas[role]);
            FunctionSchemaComboBoxChange(TFunctionRole(role));
            FunctionBoxes[role]->setEditText(functions[role]);
        }
        InternalLengthEdit->setText(b.InternalLength);
        VariableCheckBox->setChecked(b.IsVariable);
        // setChecked emits no signal when the state stays the same, so the length field is enabled
        // or disabled explicitly.
        VariableCheckBoxChange();
        PassedByValueCheckBox->setChecked(b.PassedByValue);
        SelectOrType(AlignmentComboBox, b.Alignment);
        SelectOrType(StorageComboBox, b.Storage);
        DefaultValueEdit->setText(b.DefaultValue);
        // The schema and its list come before the type name here too, because a new list clears
        // the type box.
        SetSchemaBox(ElementTypeSchemaComboBox, b.ElementTypeSchema);
        ElementTypeSchemaComboBoxChange();
        ElementTypeComboBox->setEditText(b.ElementType);
        DelimiterEdit->setText(b.Delimiter);
    }

    // The header is part of the row count: three attributes below one fixed row need four rows,
    // and attribute 0 goes to row 1.
    AttributesGrid->SetRowCount(AttributesGrid->FixedRows() + int(info.Attributes.size()));
    for (int i = 0; i < info.Attributes.size(); ++i) {
        const TPostgreSQLCompositeTypeInfo &a = info.Attributes[i];
        const int row = AttributesGrid->FixedRows() + i;
        AttributesGrid->SetCells(acName, row, a.AttributeName);
        auto *data = new TPostgreSQLCompositeTypeData(a.AttributeName);
        // For a user type the cell shows only the object types entry, and the real schema and name
        // go into the data object, from which EditedInfo takes them back. A built-in type is
        // written into the cell itself.
        if (a.IsUserType) {
            AttributesGrid->SetCells(acType, row, UIStrings::PgObjectTypes());
            data->DataTypeSchema = a.DataTypeSchema;
            data->DataType = a.DataType;
        } else {
            AttributesGrid->SetCells(acType, row, a.DataType);
        }
        AttributesGrid->SetCellData(acName, row, data);
        AttributesGrid->SetCells(acLength, row, a.Length);
        AttributesGrid->SetCells(acDecimals, row, a.Decimals);
    }
    LabelsGrid->SetRowCount(LabelsGrid->FixedRows() + int(info.Labels.size()));
    for (int i = 0; i < info.Labels.size(); ++i)
        LabelsGrid->SetCells(lcLabel, LabelsGrid->FixedRows() + i, info.Labels[i].Label);
    return true;
}

// ---- save --------------------------------------------------------------------------------------

TPostgreSQLTypeInfo TPostgreSQLDesignTypeFrame::EditedInfo(const QString &Name) const
{
    // Starts from an empty record, not from LoadedInfo, and fills only the part of the chosen
    // kind. Values left on the hidden panels therefore do not reach the SQL.
    TPostgreSQLTypeInfo info;
    info.SchemaName = Schema;
    info.TypeName = Name;
    info.TypeKind = TypeComboBox->currentText();
    info.Owner = EditedOwner();
    info.Comment = EditedComment();
    const QString kind = info.TypeKind.toLower();
    if (kind == QLatin1String("composite type")) {
        // Starts below the header and keeps the grid's order. Each data row becomes one attribute,
        // including a row whose cells are blank.
        for (int r = AttributesGrid->FixedRows(); r < AttributesGrid->RowCount(); ++r) {
            TPostgreSQLCompositeTypeInfo a;
            a.AttributeName = AttributesGrid->Cells(acName, r).trimmed();
            a.DataType = AttributesGrid->Cells(acType, r).trimmed();
            a.Length = AttributesGrid->Cells(acLength, r).trimmed();
            a.Decimals = AttributesGrid->Cells(acDecimals, r).trimmed();
            if (IsObjectTypes(a.DataType)) {
                // The entry in the cell is only a marker and must not be used as a type name. It
                // is removed first, so a row without a data object ends up with an empty type.
                a.DataType.clear();
                if (const auto *data = dynamic_cast<TPostgreSQLCompositeTypeData *>(
                        AttributesGrid->GetCellData(acName, r))) {
                    a.DataTypeSchema = data->DataTypeSchema;
                    a.DataType = data->DataType;
                }
            }
            info.Attributes.append(a);
        }
    } else if (kind == QLatin1String("enum type")) {
        for (int r = LabelsGrid->FixedRows(); r < LabelsGrid->RowCount(); ++r)
            info.Labels.append({LabelsGrid->Cells(lcLabel, r).trimmed()});
    } else {
        TPostgreSQLBaseTypeInfo &b = info.BaseType;
        // An empty schema is passed on as empty and is not replaced by the page's schema.
        const auto schema = [&](int Role) {
            return FunctionSchemaBoxes[Role]->currentText().trimmed();
        };
        const auto function = [&](int Role) {
            return FunctionBoxes[Role]->currentText().trimmed();
        };
        b.InputFunctionSchema = schema(frInput);
        b.InputFunction = function(frInput);
        b.OutputFunctionSchema = schema(frOutput);
        b.OutputFunction = function(frOutput);
        b.ReceiveFunctionSchema = schema(frReceive);
        b.ReceiveFunction = function(frReceive);
        b.SendFunctionSchema = schema(frSend);
        b.SendFunction = function(frSend);
        b.AnalyzeFunctionSchema = schema(frAnalyze);
        b.AnalyzeFunction = function(frAnalyze);
        b.ModInFunctionSchema = schema(frModIn);
        b.ModInFunction = function(frModIn);
        b.ModOutFunctionSchema = schema(frModOut);
        b.ModOutFunction = function(frModOut);
        b.InternalLength = InternalLengthEdit->text().trimmed();
        b.IsVariable = VariableCheckBox->isChecked();
        b.PassedByValue = PassedByValueCheckBox->isChecked();
        b.Alignment = AlignmentComboBox->currentText().trimmed();
        b.Storage = StorageComboBox->currentText().trimmed();
        b.DefaultValue = DefaultValueEdit->text().trimmed();
        b.ElementTypeSchema = ElementTypeSchemaComboBox->currentText().trimmed();
        b.ElementType = ElementTypeComboBox->currentText().trimmed();
        // Not trimmed, unlike the other texts: a space typed as the delimiter is kept.
        b.Delimiter = DelimiterEdit->text();
    }
    return info;
}

QStringList TPostgreSQLDesignTypeFrame::GenerateSQL(const QString &Name, bool IsNew, bool SaveAs)
{
    const TPostgreSQLTypeInfo info = EditedInfo(Name);
    // A new type or a copy is written in full from the edited values; otherwise the statements
    // come from comparing them with LoadedInfo.
    if (IsNew || SaveAs)
        return GeneratePostgreSQLTypeCreateSQL(info);
    return GeneratePostgreSQLTypeSQL(info, LoadedInfo);
}
