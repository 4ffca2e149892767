/*
 * Lets the user edit a cast in combo boxes that depend on each other and turns the result into
 * SQL. Choosing a schema refills the type box beside it, and a changed type or function schema
 * refills the function box, so values have to be set from schema to type to function. Opening
 * fills the schema boxes first, then either resets them for a new cast or loads an existing one
 * into LoadedInfo and the boxes. Saving reads the boxes back through EditedInfo and generates
 * either a complete create script or the statements that lead from LoadedInfo to the edited state.
 */
#include "dbms/postgresql/postgresqldesigncastfrm.h"
#include "dbms/postgresql/postgresqldesignerparts.h"

#include "core/basequery.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "dbms/postgresql/postgresqltypes.h"
#include "platform/dataset/field.h"
#include "resources/uistrings.h"
#include "shell/designer/commentfrm.h"
#include "shell/pages/designcastpage.h"
#include "shell/pages/pageframes.h"

#include <QComboBox>
#include <QFormLayout>
#include <QPlainTextEdit>

// Constructed during static initialisation, before any page is opened; it pairs this frame with
// TDesignCastPage for PostgreSQL. No other code here refers to it.
static const TPageFrameRegistration<TDesignCastPage, TPostgreSQLDesignCastFrame>
    Registration(DatabaseKind::PostgreSQL);

namespace
{
using PgDesignerParts::Combo;

const QString Catalog = QStringLiteral("pg_catalog");

// Shows Value in a box, matching case because quoted PostgreSQL names can differ by case alone. An
// editable box also shows a value that its list lacks, so a loaded type or function stays visible
// even when the list query did not return it.
void SetComboText(QComboBox *Box, const QString &Value)
{
    const int index = Box->findText(Value, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (Box->isEditable()) {
        if (index >= 0)
            Box->setCurrentIndex(index);
        // Needed even after the index was set: when that item was already current, setCurrentIndex
        // does nothing and text typed over it would remain.
        Box->setEditText(Value);
        return;
    }
    PgDesignerParts::PickItem(Box, Value);
}
} // namespace

TPostgreSQLDesignCastFrame::TPostgreSQLDesignCastFrame(QWidget *AOwner)
    : TPostgreSQLObjectFrame(AOwner)
{
    setObjectName(QStringLiteral("TPostgreSQLDesignCastFrame"));
    SetObjectType(ItemType::Cast);

    AddGeneralTab();
    auto *form = new QFormLayout(GeneralTab);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    SourceTypeSchemaComboBox = Combo(GeneralTab, QStringLiteral("SourceTypeSchemaComboBox"), false);
    SourceTypeComboBox = Combo(GeneralTab, QStringLiteral("SourceTypeComboBox"), true);
    TargetTypeSchemaComboBox = Combo(GeneralTab, QStringLiteral("TargetTypeSchemaComboBox"), false);
    TargetTypeComboBox = Combo(GeneralTab, QStringLiteral("TargetTypeComboBox"), true);
    FunctionSchemaComboBox = Combo(GeneralTab, QStringLiteral("FunctionSchemaComboBox"), false);
    FunctionComboBox = Combo(GeneralTab, QStringLiteral("FunctionComboBox"), true);
    // The empty first item stands for a cast with neither clause, which PostgreSQL applies only
    // where it is written explicitly.
    ImplicitlyComboBox =
        Combo(GeneralTab, QStringLiteral("ImplicitlyComboBox"), false,
              {QString(), QStringLiteral("IMPLICIT"), QStringLiteral("ASSIGNMENT")});
    for (QComboBox *box : {SourceTypeSchemaComboBox, SourceTypeComboBox, TargetTypeSchemaComboBox,
                           TargetTypeComboBox, FunctionSchemaComboBox, FunctionComboBox})
        box->setMinimumWidth(300);
    form->addRow(UIStrings::PgCastSourceSchemaLabel(), SourceTypeSchemaComboBox);
    form->addRow(UIStrings::PgCastSourceTypeLabel(), SourceTypeComboBox);
    form->addRow(UIStrings::PgCastTargetSchemaLabel(), TargetTypeSchemaComboBox);
    form->addRow(UIStrings::PgCastTargetTypeLabel(), TargetTypeComboBox);
    form->addRow(UIStrings::PgConvFunctionSchemaLabel(), FunctionSchemaComboBox);
    form->addRow(UIStrings::PgCastFunctionLabel(), FunctionComboBox);
    form->addRow(UIStrings::PgCastContextLabel(), ImplicitlyComboBox);

    AddCommentTab();
    AddPreviewTab();
    // A cast's copy would be the same cast.
    SaveAsBtn->defaultAction()->setVisible(false);

    // The handlers are connected after the boxes got their first items, so building the form runs
    // no list query and marks nothing as changed.
    connect(SourceTypeSchemaComboBox, &QComboBox::currentIndexChanged, this,
            [this] { SourceTypeSchemaComboBoxChange(); });
    connect(TargetTypeSchemaComboBox, &QComboBox::currentIndexChanged, this,
            [this] { TargetTypeSchemaComboBoxChange(); });
    connect(FunctionSchemaComboBox, &QComboBox::currentIndexChanged, this,
            [this] { FunctionSchemaComboBoxChange(); });
    // The type and function boxes are followed by their text, not their index, because a name may
    // be typed as well as picked.
    connect(SourceTypeComboBox, &QComboBox::editTextChanged, this,
            [this] { SourceTypeComboBoxChange(); });
    connect(TargetTypeComboBox, &QComboBox::editTextChanged, this,
            [this] { TargetTypeComboBoxChange(); });
    connect(FunctionComboBox, &QComboBox::editTextChanged, this,
            [this] { FunctionComboBoxChange(); });
    connect(ImplicitlyComboBox, &QComboBox::currentIndexChanged, this,
            [this] { FunctionComboBoxChange(); });
    FinishSetup();
}

// ---- state -------------------------------------------------------------------------------------

void TPostgreSQLDesignCastFrame::UpdateCommandStates()
{
    // Without the timer the frame is not ready for command updates, so the call is ignored.
    if (!IdleTimer)
        return;
    SaveBtn->defaultAction()->setEnabled(GetIsNew() || GetModified());
    SaveAsBtn->defaultAction()->setEnabled(false);
}

void TPostgreSQLDesignCastFrame::FunctionComboBoxChange()
{
    Changed();
}

// Reloads the types of one schema and leaves the type box on an empty first entry. The caller must
// run the matching type handler afterwards, since the box's own signals are blocked here.
void TPostgreSQLDesignCastFrame::FillTypes(QComboBox *SchemaBox, QComboBox *TypeBox)
{
    FunctionComboBoxChange();
    try {
        TBaseQuery *query = ListQuery();
        query->ListTypes(SchemaOf(SchemaBox), QString(), true);
        // The names are copied out before the box is cleared, so a failed query leaves the former
        // types in place.
        const QStringList types = ListedNames(query);
        // Without the blocker, clearing and refilling would fire editTextChanged and could start
        // function lookups on a half-filled box.
        const QSignalBlocker blocker(TypeBox);
        TypeBox->clear();
        TypeBox->setEditText(QString());
        TypeBox->addItems(QStringList{QString()} + types);
        TypeBox->setCurrentIndex(0);
    } catch (const std::exception &E) {
        ShowError(E);
    }
}

void TPostgreSQLDesignCastFrame::SourceTypeSchemaComboBoxChange()
{
    FillTypes(SourceTypeSchemaComboBox, SourceTypeComboBox);
    // Called by hand to make up for the signals blocked in FillTypes. With the type now blank,
    // FillCastFunctions empties the function list without a query.
    SourceTypeComboBoxChange();
}

void TPostgreSQLDesignCastFrame::TargetTypeSchemaComboBoxChange()
{
    FillTypes(TargetTypeSchemaComboBox, TargetTypeComboBox);
    TargetTypeComboBoxChange();
}

// Reacts to a change of position in the type list. Because a schema change first puts the box on
// its blank entry, the same position in two schemas is still told apart: going from entry 3 to the
// blank entry 0 and then to the new entry 3 gives two changes.
void TPostgreSQLDesignCastFrame::SourceTypeComboBoxChange()
{
    const int index =
        IndexOfComboItem(SourceTypeComboBox, SourceTypeComboBox->currentText().trimmed());
    if (index == m_sourceIndex)
        return;
    m_sourceIndex = index;
    FillCastFunctions();
    FunctionComboBoxChange();
}

// Works as the source handler does, with its own remembered position, so a change of one type does
// not hide a change of the other.
void TPostgreSQLDesignCastFrame::TargetTypeComboBoxChange()
{
    const int index =
        IndexOfComboItem(TargetTypeComboBox, TargetTypeComboBox->currentText().trimmed());
    if (index == m_targetIndex)
        return;
    m_targetIndex = index;
    FillCastFunctions();
    FunctionComboBoxChange();
}

// Has no position check: each signal from the schema box reloads the functions, which also empties
// the function text.
void TPostgreSQLDesignCastFrame::FunctionSchemaComboBoxChange()
{
    FunctionComboBoxChange();
    FillCastFunctions();
}

// Lists the functions that fit both types in the chosen function schema. It discards the current
// function, so code that sets a function must do so after both types and the function schema.
void TPostgreSQLDesignCastFrame::FillCastFunctions()
{
    const QSignalBlocker blocker(FunctionComboBox);
    FunctionComboBox->clear();
    FunctionComboBox->addItem(QString());
    const QString source = SourceTypeComboBox->currentText().trimmed();
    const QString target = TargetTypeComboBox->currentText().trimmed();
    // With a type missing there is nothing to match, so the box keeps just its blank entry and the
    // server is not asked.
    if (source.isEmpty() || target.isEmpty())
        return;
    try {
        TBaseQuery *query = ListQuery();
        // Counted before the query is opened, so a read that fails is included.
        ++FunctionListReads;
        query->Close();
        query->OpenSQL(PostgreSQLCastFunctionsSQL(SchemaOf(FunctionSchemaComboBox),
                                                  SchemaOf(SourceTypeSchemaComboBox), source,
                                                  SchemaOf(TargetTypeSchemaComboBox), target));
        const QStringList functions = ListedNames(query);
        FunctionComboBox->clear();
        FunctionComboBox->addItems(functions);
        // Adding items to an empty box can make the first one current; the reset keeps a function
        // from being chosen without the user.
        FunctionComboBox->setCurrentIndex(-1);
        FunctionComboBox->setEditText(QString());
    } catch (const std::exception &E) {
        FunctionComboBox->clear();
        ShowError(E);
    }
}

// Selects a schema and makes sure its dependent list is refilled. Qt sends no signal when the
// index stays the same, as when pg_catalog is the first item and FillLists has just left the box
// on it, so the signal is then emitted directly.
void TPostgreSQLDesignCastFrame::SetSchema(QComboBox *Box, const QString &Value)
{
    const int index = Box->findText(Value, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0 && index == Box->currentIndex())
        emit Box->currentIndexChanged(index);
    else
        SetComboText(Box, Value);
}

// ---- open and load -----------------------------------------------------------------------------

void TPostgreSQLDesignCastFrame::PrepareOpen()
{
    // No list position equals -1, so the first type found in the list after opening counts as a
    // change, even when the previous object had it at the same position.
    m_sourceIndex = -1;
    m_targetIndex = -1;
}

void TPostgreSQLDesignCastFrame::FillLists()
{
    const QStringList schemas = ListSchemaItems(ListQuery());
    for (QComboBox *box :
         {SourceTypeSchemaComboBox, TargetTypeSchemaComboBox, FunctionSchemaComboBox}) {
        // Refilling moves the current index, which would load types for whatever schema happens to
        // come first. SetSchema triggers that loading later, once the wanted schema is known.
        const QSignalBlocker blocker(box);
        box->clear();
        box->addItems(schemas);
    }
}

void TPostgreSQLDesignCastFrame::ClearLoaded()
{
    ClearPostgreSQLCastInfo(LoadedInfo);
    // The source schema goes first: its handler blanks the source type, so the two later changes
    // find no complete pair of types and do not query functions.
    for (QComboBox *box :
         {SourceTypeSchemaComboBox, TargetTypeSchemaComboBox, FunctionSchemaComboBox})
        SetSchema(box, Catalog);
}

// Reads into a local info, so a cast that is not found leaves LoadedInfo and the boxes as they
// were. The boxes are then set in dependency order; a function set before its schema would be
// wiped by the refill.
bool TPostgreSQLDesignCastFrame::LoadObject()
{
    TPostgreSQLCastInfo info;
    if (!LoadPostgreSQLCastInfo(Connection, TDesignObjectFrame::GetObjectName(), info))
        return false;
    LoadedInfo = info;
    SetSchema(SourceTypeSchemaComboBox, info.SourceTypeSchema);
    SetComboText(SourceTypeComboBox, info.SourceType);
    SetSchema(TargetTypeSchemaComboBox, info.TargetTypeSchema);
    SetComboText(TargetTypeComboBox, info.TargetType);
    SetSchema(FunctionSchemaComboBox, info.FunctionSchema);
    SetComboText(FunctionComboBox, info.FunctionName);
    SetComboText(ImplicitlyComboBox, info.Context);
    ComFrm->CommentEdit->setPlainText(info.Comment);
    return true;
}

// ---- save --------------------------------------------------------------------------------------

TPostgreSQLCastInfo TPostgreSQLDesignCastFrame::EditedInfo() const
{
    // With pg_catalog in the schema box but no function entered, the function schema keeps its
    // initial value, so that selection alone does not reach the generated SQL.
    TPostgreSQLCastInfo info;
    info.SourceTypeSchema = SourceTypeSchemaComboBox->currentText().trimmed();
    info.SourceType = SourceTypeComboBox->currentText().trimmed();
    info.TargetTypeSchema = TargetTypeSchemaComboBox->currentText().trimmed();
    info.TargetType = TargetTypeComboBox->currentText().trimmed();
    info.FunctionName = FunctionComboBox->currentText().trimmed();
    // A schema is written only with its function.
    if (!info.FunctionName.isEmpty())
        info.FunctionSchema = FunctionSchemaComboBox->currentText().trimmed();
    info.Context = ImplicitlyComboBox->currentText().trimmed();
    info.Comment = EditedComment();
    return info;
}

// The name is unused because the types identify the cast. The comparison with LoadedInfo is made
// only for an existing cast.
QStringList TPostgreSQLDesignCastFrame::GenerateSQL(const QString &, bool IsNew, bool SaveAs)
{
    const TPostgreSQLCastInfo info = EditedInfo();
    if (IsNew || SaveAs)
        return GeneratePostgreSQLCastCreateSQL(info);
    return GeneratePostgreSQLCastSQL(info, LoadedInfo);
}

bool TPostgreSQLDesignCastFrame::PromptsForName() const
{
    return false;
}

// Asks the server to resolve both types and print them its own way; int4 and text, for example,
// give "integer->text". If the query fails or returns no row, the name passed in is returned, so a
// failed lookup raises no error.
QString TPostgreSQLDesignCastFrame::GetSavedObjectName(const QString &Name)
{
    // The tree names a cast by the server's text of its two types.
    try {
        const TPostgreSQLCastInfo info = EditedInfo();
        // The type name is sent inside a string literal, so quotes in it must be escaped before
        // the ::regtype conversion.
        const auto literal = [](const QString &Type) {
            return u'\'' + EscapeSQLString(Type, DatabaseKind::PostgreSQL) + u'\'';
        };
        const QString source = FormatPostgreSQLTypeName(info.SourceTypeSchema, info.SourceType,
                                                        QString(), QString(), 0);
        const QString target = FormatPostgreSQLTypeName(info.TargetTypeSchema, info.TargetType,
                                                        QString(), QString(), 0);
        TMReadOnlyQuery query(Connection);
        query.OpenSQL("SELECT textin(regtypeout(" + literal(source) +
                      "::regtype)) || '->' || textin(regtypeout(" + literal(target) +
                      "::regtype))");
        const QString name = query.Eof() ? Name : query.Fields()[0]->AsString();
        query.Close();
        return name;
    } catch (const std::exception &) {
        return Name;
    }
}
