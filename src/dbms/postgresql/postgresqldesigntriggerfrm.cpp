/*
 * Builds the form on which a trigger is defined and turns its contents into SQL. FillLists fills
 * the schema and table boxes, LoadObject copies a trigger from the server into LoadedInfo and the
 * widgets, EditedInfo reads the widgets back over a copy of LoadedInfo, and GenerateSQL returns
 * either a create script or the changes against LoadedInfo. The function box depends on the schema
 * box, so a schema has to be chosen and listed before a function name is set. Column and argument
 * lists are edited as plain text and pass through the parse and format helpers in both directions.
 */
#include "dbms/postgresql/postgresqldesigntriggerfrm.h"
#include "dbms/postgresql/postgresqldesignerparts.h"

#include "core/basequery.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/sqltext.h"
#include "platform/access/scriptprocessor.h"
#include "platform/exception.h"
#include "resources/uistrings.h"
#include "shell/designer/commentfrm.h"
#include "shell/designer/sqlpreviewfrm.h"
#include "shell/pages/designtriggerpage.h"
#include "shell/pages/pageframes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

// A static object: its constructor runs at program start and ties the page class to this frame for
// PostgreSQL.
static const TPageFrameRegistration<TDesignTriggerPage, TPostgreSQLDesignTriggerFrame>
    Registration(DatabaseKind::PostgreSQL);

namespace
{

using PgDesignerParts::Check;
using PgDesignerParts::Combo;
using PgDesignerParts::Edit;

constexpr TDatabaseKind Pg = DatabaseKind::PostgreSQL;

// The pieces of a list separated by "," outside quotes; false when a quote is not closed.
bool SplitList(const QString &Text, QStringList &Pieces)
{
    Pieces.clear();
    TStrArray parts;
    SplitText(QStringLiteral(","), Text, parts, true);
    // Adds 1 for a piece with an odd number of single quotes and 1 for an odd number of double
    // quotes. A doubled quote keeps the count even: 'b''c' holds four and adds 0, while 'a holds
    // one and makes the result false. Pieces is filled in either case.
    int quotes = 0;
    for (const QString &part : parts) {
        Pieces << part.trimmed();
        quotes += part.count(u'\'') % 2 + part.count(u'"') % 2;
    }
    return quotes == 0;
}

// Text inside Quote with the doubled quotes made single; false when Piece is not one such text.
bool Unquote(const QString &Piece, QChar Quote, QString &Value)
{
    // The size test comes first: front() and back() need a character, and a lone quote would
    // otherwise count as both the opening and the closing one.
    if (Piece.size() < 2 || Piece.front() != Quote || Piece.back() != Quote)
        return false;
    const QString inner = Piece.mid(1, Piece.size() - 2);
    Value.clear();
    for (int i = 0; i < inner.size(); ++i) {
        // Inside the quotes a quote is valid only as the first of a pair. The first is skipped and
        // the second appended, so 'b''c' gives b'c, while 'a'b' is refused. After a refusal Value
        // holds only the part read so far.
        if (inner.at(i) == Quote) {
            if (i + 1 >= inner.size() || inner.at(i + 1) != Quote)
                return false;
            ++i;
        }
        Value += inner.at(i);
    }
    return true;
}

} // namespace

// Blank text means no arguments. A quoted empty text '' is a valid, empty argument, but an empty
// piece between two commas is not. The loop only notes a bad piece; the error raised after it
// quotes the whole text.
QStringList ParsePostgreSQLTriggerArguments(const QString &Text)
{
    QStringList pieces;
    QStringList result;
    if (Text.trimmed().isEmpty())
        return result;
    bool valid = SplitList(Text, pieces);
    for (const QString &piece : pieces) {
        QString value;
        if (Unquote(piece, u'\'', value))
            result << value;
        else if (!piece.isEmpty() && !piece.contains(u'\'') && !piece.contains(u'"'))
            // An unquoted word or number is passed as its text.
            result << piece;
        else
            valid = false;
    }
    if (!valid)
        throw Exception(UIStrings::PgTrgInvalidArguments(Text));
    return result;
}

// Each argument is written in quotes, numbers too: a list typed as 1, 'a' is shown as '1', 'a'
// after a reload. Parsing gives the same texts for both forms.
QString FormatPostgreSQLTriggerArguments(const QStringList &Arguments)
{
    QStringList texts;
    for (const QString &argument : Arguments)
        texts << u'\'' + EscapeSQLString(argument, Pg) + u'\'';
    return texts.join(QStringLiteral(", "));
}

// An unquoted name is taken exactly as typed, without folding to lower case: Price stays Price. A
// quoted name may contain commas and doubled quotes, but "" is refused because a column needs a
// name.
QStringList ParsePostgreSQLColumnList(const QString &Text)
{
    QStringList pieces;
    QStringList result;
    if (Text.trimmed().isEmpty())
        return result;
    bool valid = SplitList(Text, pieces);
    for (const QString &piece : pieces) {
        QString name;
        if (Unquote(piece, u'"', name) && !name.isEmpty())
            result << name;
        else if (!piece.isEmpty() && !piece.contains(u'"'))
            result << piece;
        else
            valid = false;
    }
    if (!valid)
        throw Exception(UIStrings::PgTrgInvalidColumns(Text));
    return result;
}

QString FormatPostgreSQLColumnList(const QStringList &Columns)
{
    QStringList names;
    for (const QString &column : Columns)
        names << QuoteName(column, Pg);
    return names.join(QStringLiteral(", "));
}

// Creates the tabs and widgets first and connects the signals afterwards, so that setting initial
// values here does not run the change handlers.
TPostgreSQLDesignTriggerFrame::TPostgreSQLDesignTriggerFrame(QWidget *AOwner)
    : TPostgreSQLObjectFrame(AOwner)
{
    setObjectName(QStringLiteral("TPostgreSQLDesignTriggerFrame"));
    SetObjectType(ItemType::Trigger);

    AddGeneralTab();
    auto *form = new QFormLayout(GeneralTab);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    FireComboBox =
        Combo(GeneralTab, QStringLiteral("FireComboBox"), false,
              {QStringLiteral("BEFORE"), QStringLiteral("AFTER"), QStringLiteral("INSTEAD OF")});
    form->addRow(UIStrings::PgTrgFireLabel(), FireComboBox);

    EventGroupBox = new QGroupBox(UIStrings::PgTrgEventsLabel(), GeneralTab);
    EventGroupBox->setObjectName(QStringLiteral("EventGroupBox"));
    auto *events = new QHBoxLayout(EventGroupBox);
    InsertCheckBox =
        Check(EventGroupBox, QStringLiteral("InsertCheckBox"), UIStrings::PgTrgInsert());
    UpdateCheckBox =
        Check(EventGroupBox, QStringLiteral("UpdateCheckBox"), UIStrings::PgTrgUpdate());
    DeleteCheckBox =
        Check(EventGroupBox, QStringLiteral("DeleteCheckBox"), UIStrings::PgTrgDelete());
    TruncateCheckBox =
        Check(EventGroupBox, QStringLiteral("TruncateCheckBox"), UIStrings::PgTrgTruncate());
    for (QCheckBox *box : {InsertCheckBox, UpdateCheckBox, DeleteCheckBox, TruncateCheckBox})
        events->addWidget(box);
    // A new trigger starts with INSERT as its event.
    InsertCheckBox->setChecked(true);
    form->addRow(EventGroupBox);
    UpdateOfEdit = Edit(GeneralTab, QStringLiteral("UpdateOfEdit"));
    form->addRow(UIStrings::PgTrgUpdateOfLabel(), UpdateOfEdit);
    ForEachComboBox = Combo(GeneralTab, QStringLiteral("ForEachComboBox"), false,
                            {QStringLiteral("STATEMENT"), QStringLiteral("ROW")});
    form->addRow(UIStrings::PgTrgForEachLabel(), ForEachComboBox);
    OnTableComboBox = Combo(GeneralTab, QStringLiteral("OnTableComboBox"), true);
    form->addRow(UIStrings::PgTrgOnTableLabel(), OnTableComboBox);
    WhenEdit = Edit(GeneralTab, QStringLiteral("WhenEdit"));
    form->addRow(UIStrings::PgTrgWhenLabel(), WhenEdit);
    FunctionSchemaComboBox = Combo(GeneralTab, QStringLiteral("FunctionSchemaComboBox"), false);
    form->addRow(UIStrings::PgTrgFunctionSchemaLabel(), FunctionSchemaComboBox);
    FunctionComboBox = Combo(GeneralTab, QStringLiteral("FunctionComboBox"), true);
    form->addRow(UIStrings::PgTrgFunctionLabel(), FunctionComboBox);
    ArgumentsEdit = Edit(GeneralTab, QStringLiteral("ArgumentsEdit"));
    form->addRow(UIStrings::PgTrgArgumentsLabel(), ArgumentsEdit);
    EnabledCheckBox =
        Check(GeneralTab, QStringLiteral("EnabledCheckBox"), UIStrings::PgTrgEnabled());
    form->addRow(QString(), EnabledCheckBox);
    for (QWidget *w :
         std::initializer_list<QWidget *>{FireComboBox, ForEachComboBox, OnTableComboBox,
                                          FunctionSchemaComboBox, FunctionComboBox})
        w->setMinimumWidth(240);
    for (QLineEdit *edit : {UpdateOfEdit, WhenEdit, ArgumentsEdit})
        edit->setMinimumWidth(420);

    AddCommentTab();
    AddPreviewTab();

    for (QComboBox *box : {FireComboBox, ForEachComboBox})
        connect(box, &QComboBox::currentIndexChanged, this, [this] { FireComboBoxChange(); });
    // These two boxes accept typed text, so editTextChanged is used: it reports both typing and
    // picking from the list, where an index signal would miss typed names.
    for (QComboBox *box : {OnTableComboBox, FunctionComboBox})
        connect(box, &QComboBox::editTextChanged, this, [this] { FireComboBoxChange(); });
    for (QCheckBox *box :
         {InsertCheckBox, UpdateCheckBox, DeleteCheckBox, TruncateCheckBox, EnabledCheckBox})
        connect(box, &QCheckBox::toggled, this, [this] { FireComboBoxChange(); });
    for (QLineEdit *edit : {UpdateOfEdit, WhenEdit, ArgumentsEdit})
        connect(edit, &QLineEdit::textChanged, this, [this] { FireComboBoxChange(); });
    // The schema box has a handler of its own because a change must also list the functions again.
    connect(FunctionSchemaComboBox, &QComboBox::currentIndexChanged, this,
            [this] { FunctionSchemaComboBoxChange(); });
    FinishSetup();
}

// ---- state -------------------------------------------------------------------------------------

void TPostgreSQLDesignTriggerFrame::UpdateCommandStates()
{
    // Also reached while the frame is being built.
    if (!IdleTimer)
        return;
    SaveBtn->defaultAction()->setEnabled(GetModified());
    SaveAsBtn->defaultAction()->setEnabled(!GetIsNew());
}

void TPostgreSQLDesignTriggerFrame::FireComboBoxChange()
{
    Changed();
}

void TPostgreSQLDesignTriggerFrame::PageControlPageChanged()
{
    if (PageControl->currentWidget() == SQLPreviewTab && (PreviewFrame->ShowFull || GetModified()))
        PreviewFrame->RefreshPreview();
    UpdateStatus();
}

void TPostgreSQLDesignTriggerFrame::SetSchema(const QString &Name)
{
    // EditedInfo takes the schema from the page, so the loaded side has to follow it; otherwise
    // GenerateSQL would compare two different schemas. An empty trigger name means that nothing is
    // loaded.
    if (!LoadedInfo.TriggerName.isEmpty())
        LoadedInfo.SchemaName = Name;
    TDesignObjectFrame::SetSchema(Name);
}

void TPostgreSQLDesignTriggerFrame::FunctionSchemaComboBoxChange()
{
    FireComboBoxChange();
    // The list is identified by the position of the effective schema, not by the selected index.
    // With the items "", "public", "sales" on a page of schema public, both the empty choice and
    // "public" give position 1, so switching between them keeps the list and the chosen function.
    const QString schema = SchemaOf(FunctionSchemaComboBox);
    const int position =
        FunctionSchemaComboBox->findText(schema, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (position == FFunctionSchemaPosition)
        return;
    FFunctionSchemaPosition = position;
    FunctionComboBox->clear();
    FunctionComboBox->setEditText(QString());
    try {
        TBaseQuery *query = ListQuery();
        // Functions returning the trigger type; the listing leaves out aggregates by the
        // server's own catalogue form.
        query->ListFunctions(schema, QStringLiteral("pi.rtype='trigger'"));
        FunctionComboBox->addItems(ListedNames(query));
        // Adding items to an empty combo box selects the first one and shows its name. The text is
        // cleared again so that no function appears chosen by itself.
        FunctionComboBox->setEditText(QString());
    } catch (const std::exception &E) {
        // Forgets the position, so that the next change to this schema tries the listing again.
        FFunctionSchemaPosition = -1;
        ShowError(E);
    }
}

// ---- open and load -----------------------------------------------------------------------------

void TPostgreSQLDesignTriggerFrame::FillLists()
{
    TBaseQuery *query = ListQuery();
    // The box is about to be refilled, so a remembered position no longer says which functions are
    // listed.
    FFunctionSchemaPosition = -1;
    const QStringList schemas = ListSchemaItems(query);
    FunctionSchemaComboBox->clear();
    FunctionSchemaComboBox->addItems(schemas);
    query->ListTables(Schema);
    // The names are copied out before the query is used for anything else.
    const QStringList tables = ListedNames(query);
    OnTableComboBox->clear();
    OnTableComboBox->addItems(tables);
    // Removes the first table's name, which addItems has put into the edit field.
    OnTableComboBox->setEditText(QString());
}

void TPostgreSQLDesignTriggerFrame::ClearLoaded()
{
    ClearPostgreSQLTriggerInfo(LoadedInfo);
    FunctionSchemaComboBox->setCurrentIndex(0);
    // Called directly because setCurrentIndex(0) emits no signal when the index is already 0. If
    // the signal did run the handler, this second call finds the same position and does not query
    // again.
    FunctionSchemaComboBoxChange();
    EnabledCheckBox->setChecked(true);
}

bool TPostgreSQLDesignTriggerFrame::LoadObject()
{
    // Loaded into a local first: when the trigger cannot be loaded, LoadedInfo and the widgets
    // stay as they were.
    TPostgreSQLTriggerInfo info;
    if (!LoadPostgreSQLTriggerInfo(Connection, Schema, GetObjectName(), info))
        return false;
    LoadedInfo = info;
    FireComboBox->setCurrentIndex(FireComboBox->findText(info.Fire));
    InsertCheckBox->setChecked(info.OnInsert);
    UpdateCheckBox->setChecked(info.OnUpdate);
    DeleteCheckBox->setChecked(info.OnDelete);
    TruncateCheckBox->setChecked(info.OnTruncate);
    UpdateOfEdit->setText(FormatPostgreSQLColumnList(info.UpdateColumns));
    OnTableComboBox->setEditText(info.TableName);
    ForEachComboBox->setCurrentIndex(ForEachComboBox->findText(info.ForEach));
    WhenEdit->setText(info.WhenCondition);
    // The page's own schema shows as the empty choice.
    const int schema = info.FunctionSchema == Schema
                           ? 0
                           : FunctionSchemaComboBox->findText(
                                 info.FunctionSchema, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // The order matters: listing the functions of a new schema empties the function box, so the
    // function name is set after both calls.
    FunctionSchemaComboBox->setCurrentIndex(schema);
    FunctionSchemaComboBoxChange();
    FunctionComboBox->setEditText(info.FunctionName);
    ArgumentsEdit->setText(FormatPostgreSQLTriggerArguments(info.Arguments));
    EnabledCheckBox->setChecked(info.IsEnabled);
    ComFrm->CommentEdit->setPlainText(info.Comment);
    return true;
}

// ---- save --------------------------------------------------------------------------------------

TPostgreSQLTriggerInfo TPostgreSQLDesignTriggerFrame::EditedInfo(const QString &Name) const
{
    // What the page does not show is kept as loaded: a constraint trigger's deferral and FROM
    // table, transition tables, the replica or always state.
    TPostgreSQLTriggerInfo info = LoadedInfo;
    info.SchemaName = Schema;
    // The page of a trigger the tree names "name (table)" keeps the trigger's own name.
    info.TriggerName = !LoadedInfo.TriggerName.isEmpty() && Name == GetObjectName()
                           ? LoadedInfo.TriggerName
                           : Name;
    info.Fire = FireComboBox->currentText().trimmed();
    info.OnInsert = InsertCheckBox->isChecked();
    info.OnUpdate = UpdateCheckBox->isChecked();
    info.OnDelete = DeleteCheckBox->isChecked();
    info.OnTruncate = TruncateCheckBox->isChecked();
    // This parser and the one for the arguments throw on text they cannot read, which stops
    // GenerateSQL before it has produced a statement.
    info.UpdateColumns = ParsePostgreSQLColumnList(UpdateOfEdit->text());
    info.TableName = OnTableComboBox->currentText().trimmed();
    info.ForEach = ForEachComboBox->currentText().trimmed();
    info.WhenCondition = WhenEdit->text().trimmed();
    info.FunctionSchema = FunctionSchemaComboBox->currentText().trimmed();
    // Reverses the choice made in LoadObject, where the page's own schema is shown as the empty
    // item. Without it an unchanged function would differ from LoadedInfo and the trigger would
    // look edited.
    if (info.FunctionSchema.isEmpty())
        info.FunctionSchema = Schema;
    info.FunctionName = FunctionComboBox->currentText().trimmed();
    info.Arguments = ParsePostgreSQLTriggerArguments(ArgumentsEdit->text());
    info.IsEnabled = EnabledCheckBox->isChecked();
    info.Comment = EditedComment();
    return info;
}

QStringList TPostgreSQLDesignTriggerFrame::GenerateSQL(const QString &Name, bool IsNew, bool SaveAs)
{
    const TPostgreSQLTriggerInfo info = EditedInfo(Name);
    // The condition is part of one statement: a ";" in it would start another.
    if (SplitSQLScript(info.WhenCondition, QStringLiteral(";"), TScriptDialect::PostgreSQL, false)
            .size() > 1)
        throw Exception(UIStrings::PgTrgWhenSingleCondition());
    // A copy is written in full from the edited values. Only a plain save of an existing trigger
    // is compared with LoadedInfo.
    if (IsNew || SaveAs)
        return GeneratePostgreSQLTriggerCreateSQL(info);
    return GeneratePostgreSQLTriggerSQL(info, LoadedInfo);
}
