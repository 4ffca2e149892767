/*
 * Builds the form on which a PostgreSQL operator is created or altered, and turns its fields into
 * SQL. Choices cascade: a schema box refills the names beside it, and a change of operand type
 * refills the candidate functions, since those are matched by argument types. Remembered list
 * positions keep signals that change nothing from querying the server again. Loading fills the
 * controls in an order that suits these handlers and keeps the record in LoadedInfo. Saving reads
 * the controls into a second record, which gives either a create script or the statements that
 * lead from LoadedInfo to it.
 */
#include "dbms/postgresql/postgresqldesignoperatorfrm.h"
#include "dbms/postgresql/postgresqldesignerparts.h"

#include "controls/MSynEdit.h"
#include "core/basequery.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/sqltext.h"
#include "dbms/postgresql/postgresqlaggregateinfo.h"
#include "dbms/postgresql/postgresqllistings.h"
#include "dbms/postgresql/postgresqltypes.h"
#include "platform/exception.h"
#include "resources/uistrings.h"
#include "shell/designer/commentfrm.h"
#include "shell/designer/sqlpreviewfrm.h"
#include "shell/pages/designoperatorpage.h"
#include "shell/pages/pageframes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

// Constructed during static initialization, so the PostgreSQL frame is tied to the operator page
// without a call from elsewhere in this file.
static const TPageFrameRegistration<TDesignOperatorPage, TPostgreSQLDesignOperatorFrame>
    Registration(DatabaseKind::PostgreSQL);

namespace
{

using PgDesignerParts::AddPage;
using PgDesignerParts::Check;
using PgDesignerParts::Combo;
using PgDesignerParts::Edit;
using PgDesignerParts::FullLayout;
using PgDesignerParts::Label;
constexpr TDatabaseKind Pg = DatabaseKind::PostgreSQL;

// Indexed by TReference and used as the base of the widgets' object names. The order must match
// the tables in LoadObject and EditedInfo, or a name would land in another reference's field.
const char *const ReferenceNames[] = {"RestrictFunction", "JoinFunction",       "Commutator",
                                      "Negator",          "LeftSortOperator",   "RightSortOperator",
                                      "LessThanOperator", "GreaterThanOperator"};

// The list queries are put together as text, so the schema and type names in them pass through
// here to be escaped and quoted.
QString Literal(const QString &Value)
{
    return u'\'' + EscapeSQLString(Value, Pg) + u'\'';
}

// Routines that are no aggregates: servers from 11 say so in prokind.
QString NotAggregate(int Version)
{
    // PostgreSQL 11 dropped proisagg when it brought in prokind, so a query that names the wrong
    // column fails outright instead of returning no rows.
    return Version >= PostgreSQLListings::ProKindVersion ? QStringLiteral("p.prokind<>'a'")
                                                         : QStringLiteral("p.proisagg = false");
}

} // namespace

// Creates the controls first and connects them afterwards, because the handlers read several boxes
// at once and need all of them to exist.
TPostgreSQLDesignOperatorFrame::TPostgreSQLDesignOperatorFrame(QWidget *AOwner)
    : TPostgreSQLObjectFrame(AOwner)
{
    setObjectName(QStringLiteral("TPostgreSQLDesignOperatorFrame"));
    SetObjectType(ItemType::Operator);
    // findText returns -1 for a text that is not in the list, so -1 also serves as "no listed
    // schema handled yet" and the first listed one counts as a change.
    FReferencePositions.fill(-1);
    SaveAsBtn->defaultAction()->setVisible(false);

    AddGeneralTab();
    auto *form = new QFormLayout(GeneralTab);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    OperatorEdit = Edit(GeneralTab, QStringLiteral("OperatorEdit"));
    // Key presses reach this frame's eventFilter before the edit sees them, which is where
    // unsuitable characters are dropped.
    OperatorEdit->installEventFilter(this);
    LeftTypeSchemaComboBox = Combo(GeneralTab, QStringLiteral("LeftTypeSchemaComboBox"), false);
    LeftTypeComboBox = Combo(GeneralTab, QStringLiteral("LeftTypeComboBox"), true);
    RightTypeSchemaComboBox = Combo(GeneralTab, QStringLiteral("RightTypeSchemaComboBox"), false);
    RightTypeComboBox = Combo(GeneralTab, QStringLiteral("RightTypeComboBox"), true);
    OperatorFunctionSchemaComboBox =
        Combo(GeneralTab, QStringLiteral("OperatorFunctionSchemaComboBox"), false);
    OperatorFunctionComboBox = Combo(GeneralTab, QStringLiteral("OperatorFunctionComboBox"), true);
    for (QWidget *w : std::initializer_list<QWidget *>{
             OperatorEdit, LeftTypeSchemaComboBox, LeftTypeComboBox, RightTypeSchemaComboBox,
             RightTypeComboBox, OperatorFunctionSchemaComboBox, OperatorFunctionComboBox})
        w->setMinimumWidth(260);
    form->addRow(UIStrings::PgOprOperatorLabel(), OperatorEdit);
    form->addRow(UIStrings::PgOprLeftTypeSchemaLabel(), LeftTypeSchemaComboBox);
    form->addRow(UIStrings::PgOprLeftTypeLabel(), LeftTypeComboBox);
    form->addRow(UIStrings::PgOprRightTypeSchemaLabel(), RightTypeSchemaComboBox);
    form->addRow(UIStrings::PgOprRightTypeLabel(), RightTypeComboBox);
    form->addRow(UIStrings::PgOprFunctionSchemaLabel(), OperatorFunctionSchemaComboBox);
    form->addRow(UIStrings::PgOprFunctionLabel(), OperatorFunctionComboBox);

    AdvanceTab = AddPage(PageControl, QStringLiteral("AdvanceTab"), UIStrings::PgSeqAdvanceTab());
    auto *grid = new QGridLayout(AdvanceTab);
    OwnerComboBox = Combo(AdvanceTab, QStringLiteral("OwnerComboBox"), true);
    OwnerComboBox->setMinimumWidth(200);
    grid->addWidget(new QLabel(UIStrings::PgOwnerLabel(), AdvanceTab), 0, 0);
    grid->addWidget(OwnerComboBox, 0, 1);
    const QStringList schemaLabels = UIStrings::PgOprReferenceSchemaLabels();
    const QStringList labels = UIStrings::PgOprReferenceLabels();
    // Row 0 holds the owner, so reference r sits in row r + 1. Its two labels share one flat
    // array: r = 2 uses labels 4 and 5 in row 3. SetConnection hides rows by the same arithmetic.
    for (int r = 0; r < References; ++r) {
        const QString base = QString::fromLatin1(ReferenceNames[r]);
        ReferenceSchemaBoxes[r] = Combo(AdvanceTab, base + QStringLiteral("SchemaComboBox"), false);
        ReferenceBoxes[r] = Combo(AdvanceTab, base + QStringLiteral("ComboBox"), true);
        ReferenceSchemaBoxes[r]->setMinimumWidth(200);
        ReferenceBoxes[r]->setMinimumWidth(200);
        // value() gives an empty string past the end of the list, so a missing caption leaves a
        // blank label rather than reading out of range.
        ReferenceLabels[2 * r] =
            Label(AdvanceTab, base + QStringLiteral("SchemaLabel"), schemaLabels.value(r));
        ReferenceLabels[2 * r + 1] =
            Label(AdvanceTab, base + QStringLiteral("Label"), labels.value(r));
        grid->addWidget(ReferenceLabels[2 * r], r + 1, 0);
        grid->addWidget(ReferenceSchemaBoxes[r], r + 1, 1);
        grid->addWidget(ReferenceLabels[2 * r + 1], r + 1, 2);
        grid->addWidget(ReferenceBoxes[r], r + 1, 3);
    }
    HashCheckBox = Check(AdvanceTab, QStringLiteral("HashCheckBox"), UIStrings::PgOprHash());
    MergeCheckBox = Check(AdvanceTab, QStringLiteral("MergeCheckBox"), UIStrings::PgOprMerge());
    grid->addWidget(HashCheckBox, References + 1, 1);
    grid->addWidget(MergeCheckBox, References + 2, 1);
    // The empty row and column take up the spare space, which keeps the controls together at the
    // top left.
    grid->setRowStretch(References + 3, 1);
    grid->setColumnStretch(4, 1);

    AddCommentTab();

    AddPreviewTab();

    connect(OperatorEdit, &QLineEdit::textChanged, this, [this] { OperatorEditChange(); });
    // The remembered position is handed over by reference, so one handler serves both operands
    // while each side keeps its own state.
    connect(LeftTypeSchemaComboBox, &QComboBox::currentIndexChanged, this, [this] {
        TypeSchemaComboBoxChange(LeftTypeSchemaComboBox, LeftTypeComboBox, FLeftTypeSchemaPosition);
    });
    connect(RightTypeSchemaComboBox, &QComboBox::currentIndexChanged, this, [this] {
        TypeSchemaComboBoxChange(RightTypeSchemaComboBox, RightTypeComboBox,
                                 FRightTypeSchemaPosition);
    });
    connect(LeftTypeComboBox, &QComboBox::editTextChanged, this,
            [this] { TypeComboBoxChange(LeftTypeComboBox, FLeftTypePosition); });
    connect(RightTypeComboBox, &QComboBox::editTextChanged, this,
            [this] { TypeComboBoxChange(RightTypeComboBox, FRightTypePosition); });
    connect(OperatorFunctionSchemaComboBox, &QComboBox::currentIndexChanged, this,
            [this] { OperatorFunctionSchemaComboBoxChange(); });
    // r is captured by value: each lambda keeps the index of its own reference after the loop has
    // moved on.
    for (int r = 0; r < References; ++r) {
        connect(ReferenceSchemaBoxes[r], &QComboBox::currentIndexChanged, this,
                [this, r] { ReferenceSchemaComboBoxChange(TReference(r)); });
        connect(ReferenceBoxes[r], &QComboBox::editTextChanged, this,
                [this] { OperatorEditChange(); });
    }
    for (QComboBox *box : {OperatorFunctionComboBox, OwnerComboBox})
        connect(box, &QComboBox::editTextChanged, this, [this] { OperatorEditChange(); });
    for (QCheckBox *box : {HashCheckBox, MergeCheckBox})
        connect(box, &QCheckBox::toggled, this, [this] { OperatorEditChange(); });
    FinishSetup();
}

// ---- state -------------------------------------------------------------------------------------

void TPostgreSQLDesignOperatorFrame::SetConnection(TMConnection *Value)
{
    TDesignObjectFrame::SetConnection(Value);
    // The four sorting references are shown only on a connected server older than
    // PgOperatorFamiliesVersion; with no connection they are hidden. The loop needs rfLeftSort to
    // rfGreaterThan to be consecutive. Hiding does not empty the boxes, and EditedInfo reads them
    // whether they are visible or not.
    const bool sorts =
        Value && Value->Connected() && Value->ServerVersionNumber() < PgOperatorFamiliesVersion;
    for (int r = rfLeftSort; r <= rfGreaterThan; ++r)
        for (QWidget *w :
             std::initializer_list<QWidget *>{ReferenceLabels[2 * r], ReferenceSchemaBoxes[r],
                                              ReferenceLabels[2 * r + 1], ReferenceBoxes[r]})
            w->setVisible(sorts);
}

void TPostgreSQLDesignOperatorFrame::UpdateCommandStates()
{
    // Calls that come while there is no timer leave the button as it is.
    if (!IdleTimer)
        return;
    // Without a symbol and a function there is no operator to save.
    const bool complete = !OperatorEdit->text().trimmed().isEmpty() &&
                          !OperatorFunctionComboBox->currentText().trimmed().isEmpty();
    // A new operator can be saved as soon as it is complete, an existing one only after a change
    // as well.
    SaveBtn->defaultAction()->setEnabled((GetIsNew() || GetModified()) && complete);
}

// Shared by the controls whose edits need no list refilled; those that do have handlers of their
// own, which end in Changed() too.
void TPostgreSQLDesignOperatorFrame::OperatorEditChange()
{
    Changed();
}

// Returns true when the key is to be swallowed. The decision on a character is left to
// PostgreSQLOperatorSymbolValid.
bool TPostgreSQLDesignOperatorFrame::OperatorEditKeyPress(const QKeyEvent *Key)
{
    static const QList<int> keys = {Qt::Key_Backspace, Qt::Key_Return, Qt::Key_Enter,
                                    Qt::Key_Left,      Qt::Key_Right,  Qt::Key_Tab,
                                    Qt::Key_Delete,    Qt::Key_Home,   Qt::Key_End};
    // Backspace, Return and Tab carry a control character as their text, so an empty text alone
    // would not let them through; they have to be listed. Keys without text, such as Shift, insert
    // nothing and pass.
    if (keys.contains(Key->key()) || Key->text().isEmpty())
        return false;
    return !PostgreSQLOperatorSymbolValid(Key->text());
}

// Returning true ends the event here, so the edit never inserts the character. The cast holds
// because the type was tested first. Events of other widgets or kinds go on to the base class.
bool TPostgreSQLDesignOperatorFrame::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == OperatorEdit && Event->type() == QEvent::KeyPress)
        return OperatorEditKeyPress(static_cast<QKeyEvent *>(Event));
    return TDesignObjectFrame::eventFilter(Watched, Event);
}

void TPostgreSQLDesignOperatorFrame::SetSchema(const QString &Name)
{
    // EditedInfo takes its schema from the frame, so the loaded record has to follow a change made
    // here, or the next comparison would see a difference in schema. An empty operator name means
    // that nothing is loaded.
    if (!LoadedInfo.OperatorName.isEmpty())
        LoadedInfo.SchemaName = Name;
    TDesignObjectFrame::SetSchema(Name);
}

// ---- lists -------------------------------------------------------------------------------------

void TPostgreSQLDesignOperatorFrame::SetItems(QComboBox *Box, const QStringList &Items,
                                              bool KeepText)
{
    // Read before clear(), which wipes the text of an editable box too.
    const QString text = Box->currentText();
    const bool ready = Ready;
    // Refilling is not an edit by the user, so Ready is down while the items are swapped. The old
    // value is put back rather than true, so a call made while Ready was already false leaves it
    // false.
    Ready = false;
    Box->clear();
    // The blank first item lets the user go back to no choice.
    Box->addItems(QStringList{QString()} + Items);
    // Without KeepText a text survives only if the new list has it: with int4 and text as items,
    // "int4" stays and "bool" becomes blank.
    Box->setEditText(KeepText || Items.contains(text) ? text : QString());
    Ready = ready;
}

// The inner query prints each function's argument types in order, joined by commas, and the outer
// one compares that string with Types. Types from pg_ schemas are spelled by regtypeout and others
// by their bare name, so a function of two int4 arguments matches "integer,integer" and not
// "int4,int4". The caller must use the same spelling and no space after the comma.
QString TPostgreSQLDesignOperatorFrame::OperatorFunctionsSQL(int Version, const QString &Schema,
                                                             const QString &Types)
{
    QStringList S;
    S << "SELECT DISTINCT pi.proname"
      << "FROM (SELECT n.nspname, p.proname,"
      << "array_to_string(ARRAY("
      << "SELECT CASE WHEN tn.nspname !~ '^pg_.*' THEN t.typname ELSE textin(regtypeout(t.oid)) "
         "END FROM"
      << "pg_type t, pg_namespace tn, generate_series(array_lower(p.proargtypes, 1), "
         "array_upper(p.proargtypes, 1)) AS gs WHERE t.oid=(p.proargtypes)[gs] AND "
         "tn.oid=t.typnamespace ORDER BY gs"
      << "), ',') AS ptypes"
      << "FROM pg_proc p, pg_namespace n"
      << "WHERE " + NotAggregate(Version) + " AND n.oid=p.pronamespace"
      << ") pi"
      << "WHERE pi.ptypes=" + Literal(Types) << "AND pi.nspname=" + Literal(Schema)
      << "ORDER BY pi.proname";
    return S.join(u'\n');
}

// Estimators are recognized by their fixed argument lists, whatever the operand types. The two
// join signatures stand in parentheses because AND binds tighter than OR: without them the schema
// condition would apply to the second signature only.
QString TPostgreSQLDesignOperatorFrame::EstimatorsSQL(int Version, const QString &Schema, bool Join)
{
    QStringList S;
    S << "SELECT DISTINCT pi.proname"
      << "FROM (SELECT n.nspname, p.proname,"
      << "array_to_string(ARRAY("
      << "SELECT textin(regtypeout(t.oid)) FROM pg_type t, "
         "generate_series(array_lower(p.proargtypes, "
         "1), array_upper(p.proargtypes, 1)) AS gs WHERE t.oid=(p.proargtypes)[gs] ORDER BY gs"
      << "), ',') AS ptypes"
      << "FROM pg_proc p, pg_namespace n"
      << "WHERE " + NotAggregate(Version) + " AND n.oid=p.pronamespace"
      << ") pi";
    // Join estimators of current servers take the join's details as a fifth argument.
    S << (Join ? "WHERE (pi.ptypes='internal,oid,internal,smallint' OR "
                 "pi.ptypes='internal,oid,internal,smallint,internal')"
               : "WHERE pi.ptypes='internal,oid,internal,integer'")
      << "AND pi.nspname=" + Literal(Schema) << "ORDER BY pi.proname";
    return S.join(u'\n');
}

// Lists the operators of one schema that take exactly these operand types, with type names spelled
// as in OperatorFunctionsSQL. The subquery is needed because a WHERE clause cannot use column
// aliases of its own SELECT, and lefttype and righttype are computed there.
QString TPostgreSQLDesignOperatorFrame::OperatorListSQL(const QString &Schema,
                                                        const QString &LeftSchema,
                                                        const QString &LeftType,
                                                        const QString &RightSchema,
                                                        const QString &RightType)
{
    QStringList S;
    S << "SELECT DISTINCT o.oprname FROM ("
      << "SELECT n.nspname,"
      << "ltn.nspname AS lefttypeschema,"
      << "CASE WHEN ltn.nspname !~ '^pg_.*' THEN lt.typname ELSE textin(regtypeout(lt.oid)) END "
         "AS lefttype,"
      << "rtn.nspname AS righttypeschema,"
      << "CASE WHEN rtn.nspname !~ '^pg_.*' THEN rt.typname ELSE textin(regtypeout(rt.oid)) END "
         "AS righttype,"
      << "o.oprname"
      << "FROM pg_operator o"
      << "LEFT JOIN pg_namespace n ON n.oid=o.oprnamespace"
      << "LEFT JOIN pg_type lt ON lt.oid=o.oprleft"
      << "LEFT JOIN pg_namespace ltn ON ltn.oid=lt.typnamespace"
      << "LEFT JOIN pg_type rt ON rt.oid=o.oprright"
      << "LEFT JOIN pg_namespace rtn ON rtn.oid=rt.typnamespace"
      << ") o"
      << "WHERE o.nspname=" + Literal(Schema) << "AND o.lefttypeschema=" + Literal(LeftSchema)
      << "AND o.lefttype=" + Literal(LeftType) << "AND o.righttypeschema=" + Literal(RightSchema)
      << "AND o.righttype=" + Literal(RightType) << "ORDER BY o.oprname";
    return S.join(u'\n');
}

void TPostgreSQLDesignOperatorFrame::FillOperatorFunctions()
{
    // A blank operand adds nothing, not even a comma: left blank and right "integer" gives
    // "integer", which finds functions of one argument, while both filled gives "integer,integer".
    QStringList types;
    for (const QComboBox *box : {LeftTypeComboBox, RightTypeComboBox})
        if (!box->currentText().trimmed().isEmpty())
            types << box->currentText().trimmed();
    TBaseQuery *query = GetBaseQuery();
    if (!query || !Connection)
        return;
    try {
        query->OpenSQL(OperatorFunctionsSQL(Connection->ServerVersionNumber(),
                                            SchemaOf(OperatorFunctionSchemaComboBox),
                                            types.join(u',')));
        // The text is kept even when the new list lacks it, so a function that was typed or loaded
        // is not lost while the operand types change.
        SetItems(OperatorFunctionComboBox, ListedNames(query), true);
    } catch (const std::exception &E) {
        ShowError(E);
    }
}

void TPostgreSQLDesignOperatorFrame::FillReference(TReference Reference)
{
    TBaseQuery *query = GetBaseQuery();
    if (!query || !Connection)
        return;
    const QString schema = SchemaOf(ReferenceSchemaBoxes[Reference]);
    try {
        // Estimators depend on the schema alone. The other references name operators, so their
        // query also reads both operand boxes as they stand at the time of the call.
        if (Reference == rfRestrict || Reference == rfJoin) {
            query->OpenSQL(
                EstimatorsSQL(Connection->ServerVersionNumber(), schema, Reference == rfJoin));
            SetItems(ReferenceBoxes[Reference], ListedNames(query), true);
            return;
        }
        const QString left = LeftTypeComboBox->currentText().trimmed();
        const QString right = RightTypeComboBox->currentText().trimmed();
        query->OpenSQL(OperatorListSQL(schema, SchemaOf(LeftTypeSchemaComboBox), left,
                                       SchemaOf(RightTypeSchemaComboBox), right));
        SetItems(ReferenceBoxes[Reference], ListedNames(query), true);
    } catch (const std::exception &E) {
        ShowError(E);
    }
}

// ---- handlers ----------------------------------------------------------------------------------

void TPostgreSQLDesignOperatorFrame::TypeSchemaComboBoxChange(QComboBox *SchemaBox,
                                                              QComboBox *TypeBox, int &Position)
{
    const QString schema = SchemaOf(SchemaBox);
    // The match is case-sensitive because quoted PostgreSQL names that differ only in case are
    // different objects.
    const int position = SchemaBox->findText(schema, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (position == Position)
        return;
    Position = position;
    TBaseQuery *query = GetBaseQuery();
    if (!query)
        return;
    try {
        query->ListTypes(schema, QString(), true);
        // A type of the old schema is blanked unless the new schema has one of the same name.
        SetItems(TypeBox, ListedNames(query), false);
    } catch (const std::exception &E) {
        // Forgets the position after a failure, so a later signal for this schema is not taken for
        // one already handled.
        Position = -1;
        ShowError(E);
    }
    // The type may have been blanked or may now mean another one, so the functions are matched
    // again.
    FillOperatorFunctions();
    Changed();
}

// Runs on each edit of the text, but queries only when the list position changes. From "integer"
// in the list to "intege" the position becomes -1 and the functions are fetched; on to "integ" it
// stays -1 and no query runs. The frame is still marked as changed both times.
void TPostgreSQLDesignOperatorFrame::TypeComboBoxChange(QComboBox *TypeBox, int &Position)
{
    const int position =
        TypeBox->findText(TypeBox->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (position != Position) {
        Position = position;
        FillOperatorFunctions();
    }
    Changed();
}

void TPostgreSQLDesignOperatorFrame::OperatorFunctionSchemaComboBoxChange()
{
    const QString schema = SchemaOf(OperatorFunctionSchemaComboBox);
    const int position =
        OperatorFunctionSchemaComboBox->findText(schema, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (position == FFunctionSchemaPosition)
        return;
    FFunctionSchemaPosition = position;
    // A function of the old schema is none of the new one.
    SetItems(OperatorFunctionComboBox, {}, false);
    // Has to follow the clearing above: this call keeps whatever text it finds, so the old
    // function name would otherwise stay.
    FillOperatorFunctions();
    Changed();
}

// Each reference remembers its own schema position, so a signal that leaves the schema where it
// was costs no query and marks no change.
void TPostgreSQLDesignOperatorFrame::ReferenceSchemaComboBoxChange(TReference Reference)
{
    QComboBox *box = ReferenceSchemaBoxes[Reference];
    const int position = box->findText(SchemaOf(box), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (position == FReferencePositions[Reference])
        return;
    FReferencePositions[Reference] = position;
    FillReference(Reference);
    Changed();
}

// ---- open and load -----------------------------------------------------------------------------

void TPostgreSQLDesignOperatorFrame::PrepareOpen()
{
    // Applied again at each opening, because which sorting rows are shown depends on whether the
    // connection is open by then and on its server version.
    SetConnection(Connection);
    // Forgotten positions make the first listed type of this opening count as a change, which
    // fetches the functions for it.
    FLeftTypePosition = -1;
    FRightTypePosition = -1;
}

void TPostgreSQLDesignOperatorFrame::FillLists()
{
    TBaseQuery *query = ListQuery();
    // The schema names and then the users are copied into lists, since the same query object is
    // used again for the next listing.
    const QStringList schemas = ListSchemaItems(query);
    query->ListUsers(QString());
    const QStringList users = ListedNames(query);
    for (QComboBox *box :
         {LeftTypeSchemaComboBox, RightTypeSchemaComboBox, OperatorFunctionSchemaComboBox}) {
        // Clearing and refilling moves the current index, so the handlers connected in the
        // constructor can run from here.
        box->clear();
        box->addItems(schemas);
    }
    for (QComboBox *box : ReferenceSchemaBoxes) {
        box->clear();
        box->addItems(schemas);
    }
    FillOwners(users);
    // Asked for directly, because the schema handler skips a position it has already seen.
    // Estimators need no operand types, so they can be listed before an operator is loaded.
    FillReference(rfRestrict);
    FillReference(rfJoin);
}

void TPostgreSQLDesignOperatorFrame::ClearLoaded()
{
    ClearPostgreSQLOperatorInfo(LoadedInfo);
}

bool TPostgreSQLDesignOperatorFrame::LoadObject()
{
    // Loads into a local record, so a failed load returns false with LoadedInfo and the controls
    // untouched.
    TPostgreSQLOperatorInfo info;
    if (!LoadPostgreSQLOperatorInfo(Connection, Schema, TDesignObjectFrame::GetObjectName(), info))
        return false;
    LoadedInfo = info;
    OperatorEdit->setText(info.OperatorName);
    // Each schema goes in before its type: the schema's handler refills the type box and blanks a
    // name the new list lacks, so a type set first could be lost.
    SetSchemaBox(LeftTypeSchemaComboBox, info.LeftTypeSchema);
    LeftTypeComboBox->setEditText(info.LeftType);
    SetSchemaBox(RightTypeSchemaComboBox, info.RightTypeSchema);
    RightTypeComboBox->setEditText(info.RightType);
    SetSchemaBox(OperatorFunctionSchemaComboBox, info.FunctionSchema);
    // Fetched once both operands and the function schema are in place. The name follows last,
    // since a change of function schema blanks it.
    FillOperatorFunctions();
    OperatorFunctionComboBox->setEditText(info.FunctionName);
    OwnerComboBox->setEditText(info.Owner);
    const std::pair<QString, QString> references[References] = {
        {info.RestrictSchema, info.RestrictFunction},
        {info.JoinSchema, info.JoinFunction},
        {info.CommutatorSchema, info.Commutator},
        {info.NegatorSchema, info.Negator},
        {info.LeftSortSchema, info.LeftSortOperator},
        {info.RightSortSchema, info.RightSortOperator},
        {info.LessThanSchema, info.LessThanOperator},
        {info.GreaterThanSchema, info.GreaterThanOperator}};
    // Comes after the operand types, because a changed reference schema lists operators by the
    // types then in the boxes.
    for (int r = 0; r < References; ++r) {
        SetSchemaBox(ReferenceSchemaBoxes[r], references[r].first);
        ReferenceBoxes[r]->setEditText(references[r].second);
    }
    HashCheckBox->setChecked(info.CanHash);
    MergeCheckBox->setChecked(info.CanMerge);
    ComFrm->CommentEdit->setPlainText(info.Comment);
    return true;
}

// ---- save --------------------------------------------------------------------------------------

TPostgreSQLOperatorInfo TPostgreSQLDesignOperatorFrame::EditedInfo(const QString &Name) const
{
    // Reads the controls into a fresh record and changes nothing in the frame, so GenerateSQL and
    // GetSavedObjectName can each call it whenever they need the current state.
    TPostgreSQLOperatorInfo info;
    info.SchemaName = Schema;
    info.OperatorName = Name.trimmed();
    const auto pair = [this](const QComboBox *SchemaBox, const QComboBox *Box, QString &SchemaField,
                             QString &NameField) {
        PgDesignerParts::ReadNamePair(SchemaBox, Box, Schema, SchemaField, NameField);
    };
    pair(LeftTypeSchemaComboBox, LeftTypeComboBox, info.LeftTypeSchema, info.LeftType);
    pair(RightTypeSchemaComboBox, RightTypeComboBox, info.RightTypeSchema, info.RightType);
    pair(OperatorFunctionSchemaComboBox, OperatorFunctionComboBox, info.FunctionSchema,
         info.FunctionName);
    // Pointers into the local record let one loop fill all the references. The rows must stand in
    // TReference order, as in LoadObject.
    QString *fields[References][2] = {{&info.RestrictSchema, &info.RestrictFunction},
                                      {&info.JoinSchema, &info.JoinFunction},
                                      {&info.CommutatorSchema, &info.Commutator},
                                      {&info.NegatorSchema, &info.Negator},
                                      {&info.LeftSortSchema, &info.LeftSortOperator},
                                      {&info.RightSortSchema, &info.RightSortOperator},
                                      {&info.LessThanSchema, &info.LessThanOperator},
                                      {&info.GreaterThanSchema, &info.GreaterThanOperator}};
    for (int r = 0; r < References; ++r)
        pair(ReferenceSchemaBoxes[r], ReferenceBoxes[r], *fields[r][0], *fields[r][1]);
    info.Owner = EditedOwner();
    info.CanHash = HashCheckBox->isChecked();
    info.CanMerge = MergeCheckBox->isChecked();
    info.Comment = EditedComment();
    return info;
}

// The name comes from the symbol edit, not from the argument. A new operator or a copy gets the
// full create script; otherwise the edited record is compared with LoadedInfo.
QStringList TPostgreSQLDesignOperatorFrame::GenerateSQL(const QString &Name, bool IsNew,
                                                        bool SaveAs)
{
    Q_UNUSED(Name);
    const TPostgreSQLOperatorInfo info = EditedInfo(OperatorEdit->text());
    if (IsNew || SaveAs)
        return GeneratePostgreSQLOperatorCreateSQL(info);
    return GeneratePostgreSQLOperatorSQL(info, LoadedInfo);
}

// The symbol is typed on the General tab, so saving has no name to ask for.
bool TPostgreSQLDesignOperatorFrame::PromptsForName() const
{
    return false;
}

// Operators are overloaded by operand types, so the symbol alone would not identify the saved one.
// The types are added in parentheses, and a blank operand is written as NONE.
QString TPostgreSQLDesignOperatorFrame::GetSavedObjectName(const QString &Name)
{
    Q_UNUSED(Name);
    const TPostgreSQLOperatorInfo info = EditedInfo(OperatorEdit->text());
    const auto operand = [](const QString &TypeSchema, const QString &Type) {
        return Type.isEmpty() ? QStringLiteral("NONE")
                              : FormatPostgreSQLTypeName(TypeSchema, Type, QString(), QString(), 0);
    };
    QString types;
    try {
        // As the tree names the operands: how the server prints each type.
        types = PostgreSQLPrintedTypes(Connection, {operand(info.LeftTypeSchema, info.LeftType),
                                                    operand(info.RightTypeSchema, info.RightType)});
    } catch (const std::exception &) {
        // If the server cannot be asked, the names as formatted here are used instead, so a failed
        // lookup does not disturb the save. A blank left operand of @ then gives a name that
        // starts with "@(NONE,".
        types = operand(info.LeftTypeSchema, info.LeftType) + u',' +
                operand(info.RightTypeSchema, info.RightType);
    }
    return info.OperatorName + u'(' + types + u')';
}
