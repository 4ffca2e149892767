/*
 * Builds the Oracle trigger designer, moves a trigger between its controls and a
 * TOracleTriggerInfo, and has SQL made from the result. The choices form a chain: the trigger type
 * decides which rows and events are shown, the schema decides which targets are listed, and the
 * target decides which columns or nested fields are listed, so they have to be set in that order.
 * Each link remembers the index it last handled and does nothing when called again with the same
 * one. While the Ready flag is off, changes to the controls do not mark the trigger as modified.
 * The last loaded state stays in TriggerInfo, and saving an existing trigger compares the edited
 * state with it.
 */
#include "dbms/oracle/oracledesigntriggerfrm.h"

#include "controls/MSynEdit.h"
#include "core/basequery.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/sqltext.h"
#include "platform/dataset/field.h"
#include "platform/exception.h"
#include "resources/uistrings.h"
#include "shell/designer/sqlpreviewfrm.h"
#include "shell/designer/syneditfrm.h"
#include "shell/pages/designtriggerpage.h"
#include "shell/pages/pageframes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace
{

// The body editor and the preview are both given this value, so the two treat their text by the
// same dialect.
constexpr int OracleDialect = 4;

// Constructing this object at program start is what ties the trigger page to this frame for
// Oracle. Nothing refers to it by name, so it must not be removed as unused.
const TPageFrameRegistration<TDesignTriggerPage, TOracleDesignTriggerFrame>
    Registration(DatabaseKind::Oracle);

// The list queries below are put together as text without bind parameters, so owner, type and
// object names have to pass through here. An apostrophe left as it is would end the literal early.
QString Literal(const QString &Value)
{
    return u'\'' + EscapeSQLString(Value, DatabaseKind::Oracle) + u'\'';
}

// The widget has no parent at first; adding it to PageControl gives it one, and with it an owner
// that deletes it.
QWidget *NewTab(const QString &Name)
{
    auto *tab = new QWidget;
    tab->setObjectName(Name);
    return tab;
}

// These texts are more than captions: LoadDefinition matches loaded events against them,
// EnableUpdateOf looks for UPDATE, and BuildTriggerInfo passes the ticked ones on unchanged. An
// unknown kind gives an empty list.
QStringList KindEvents(const QString &Kind)
{
    if (Kind == u"TABLE" || Kind == u"VIEW")
        return {"INSERT", "DELETE", "UPDATE"};
    if (Kind == u"SCHEMA")
        return {"ALTER",
                "ANALYZE",
                "ASSOCIATE STATISTICS",
                "AUDIT",
                "COMMENT",
                "CREATE",
                "DISASSOCIATE STATISTICS",
                "DROP",
                "GRANT",
                "NOAUDIT",
                "RENAME",
                "REVOKE",
                "TRUNCATE",
                "DDL",
                "SERVERERROR",
                "LOGON",
                "LOGOFF",
                "STARTUP",
                "SHUTDOWN",
                "SUSPEND",
                "DB_ROLE_CHANGE"};
    if (Kind == u"DATABASE")
        return {"ALTER",         "ANALYZE",  "ASSOCIATE STATISTICS",
                "AUDIT",         "COMMENT",  "CREATE",
                "SERVERERROR",   "LOGON",    "LOGOFF",
                "STARTUP",       "SHUTDOWN", "SUSPEND",
                "DB_ROLE_CHANGE"};
    return {};
}

void FillCheckList(QListWidget *List, const QStringList &Items)
{
    // Setting a check state emits itemChanged, which would run the click handlers for each item
    // while the list is still being filled.
    const QSignalBlocker blocker(List);
    List->clear();
    for (const QString &text : Items) {
        auto *item = new QListWidgetItem(text, List);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // A list item shows a check box only once it has a check state, so the unticked state is
        // set explicitly.
        item->setCheckState(Qt::Unchecked);
    }
}

// The result follows the order of the list, not the order of the clicks: ticking UPDATE and then
// INSERT still gives INSERT, UPDATE.
QStringList CheckedItems(const QListWidget *List)
{
    QStringList items;
    for (int i = 0; i < List->count(); ++i)
        if (List->item(i)->checkState() == Qt::Checked)
            items << List->item(i)->text();
    return items;
}

void FillCombo(QComboBox *Combo, const QStringList &Items)
{
    // Signals are held back because clearing and refilling moves the current index, which would
    // start the change handlers halfway through. Callers that need the dependent lists renewed do
    // so themselves.
    const QSignalBlocker blocker(Combo);
    Combo->clear();
    // The blank entry at index 0 stands for no choice and is current after a fill, so real names
    // start at index 1.
    Combo->addItem(QString());
    Combo->addItems(Items);
}

void SelectText(QComboBox *Combo, const QString &Text)
{
    // A text that is not found selects index 0. That is the blank entry in a list made by
    // FillCombo, but the first real value in a fixed list, such as TABLE for the type or BEFORE
    // for the firing time.
    const int index = Combo->findText(Text);
    Combo->setCurrentIndex(index >= 0 ? index : 0);
}

// A loaded name the list does not offer (a schema or object the user cannot list) is added,
// so that it is kept rather than emptied.
void SelectOrAdd(QComboBox *Combo, const QString &Text)
{
    // An empty text is not added, since SelectText already leads it to the blank entry.
    if (!Text.isEmpty() && Combo->findText(Text) < 0)
        Combo->addItem(Text);
    SelectText(Combo, Text);
}

} // namespace

TOracleDesignTriggerFrame::TOracleDesignTriggerFrame(QWidget *AOwner) : TDesignObjectFrame(AOwner)
{
    setObjectName(QStringLiteral("TOracleDesignTriggerFrame"));

    GeneralTab = NewTab(QStringLiteral("GeneralTab"));
    auto *grid = new QGridLayout(GeneralTab);
    int row = 0;
    // The label is passed as a reference to a pointer, so the call also sets the member that
    // ShowRow later uses to hide the row. The control must exist before the call, because it
    // becomes the label's buddy.
    const auto addRow = [&](QLabel *&Label, const QString &LabelName, const QString &Caption,
                            QWidget *Control) {
        Label = new QLabel(Caption, GeneralTab);
        Label->setObjectName(LabelName);
        Label->setBuddy(Control);
        grid->addWidget(Label, row, 0, Qt::AlignTop);
        grid->addWidget(Control, row, 1);
        ++row;
    };
    const auto combo = [this](const QString &Name, const QStringList &Items) {
        auto *box = new QComboBox(GeneralTab);
        box->setObjectName(Name);
        box->addItems(Items);
        return box;
    };
    // This label needs no member: the type row is shown for all four types and is never passed to
    // ShowRow.
    QLabel *typeLabel = nullptr;
    TriggerTypeComboBox =
        combo(QStringLiteral("TriggerTypeComboBox"), {"TABLE", "VIEW", "SCHEMA", "DATABASE"});
    addRow(typeLabel, QStringLiteral("TriggerTypeLabel"), UIStrings::OraTriggerTypeLabel(),
           TriggerTypeComboBox);
    SchemaComboBox = combo(QStringLiteral("SchemaComboBox"), {});
    addRow(SchemaLabel, QStringLiteral("SchemaLabel"), UIStrings::OraTriggerSchemaLabel(),
           SchemaComboBox);
    TargetComboBox = combo(QStringLiteral("TargetComboBox"), {});
    addRow(TargetLabel, QStringLiteral("TargetLabel"), UIStrings::OraTriggerTargetLabel(),
           TargetComboBox);
    FireComboBox = combo(QStringLiteral("FireComboBox"), {"BEFORE", "AFTER"});
    addRow(FireLabel, QStringLiteral("FireLabel"), UIStrings::OraTriggerFireLabel(), FireComboBox);
    EventsListBox = new QListWidget(GeneralTab);
    EventsListBox->setObjectName(QStringLiteral("EventsListBox"));
    addRow(EventsLabel, QStringLiteral("EventsLabel"), UIStrings::OraTriggerEventsLabel(),
           EventsListBox);
    ForEachComboBox = combo(QStringLiteral("ForEachComboBox"), {"STATEMENT", "ROW"});
    addRow(ForEachLabel, QStringLiteral("ForEachLabel"), UIStrings::OraTriggerForEachLabel(),
           ForEachComboBox);
    ConditionEdit = new QLineEdit(GeneralTab);
    ConditionEdit->setObjectName(QStringLiteral("ConditionEdit"));
    addRow(ConditionLabel, QStringLiteral("ConditionLabel"), UIStrings::OraTriggerConditionLabel(),
           ConditionEdit);
    NestedFieldComboBox = combo(QStringLiteral("NestedFieldComboBox"), {});
    addRow(NestedFieldLabel, QStringLiteral("NestedFieldLabel"),
           UIStrings::OraTriggerNestedFieldLabel(), NestedFieldComboBox);
    UpdateOfFieldsListBox = new QListWidget(GeneralTab);
    UpdateOfFieldsListBox->setObjectName(QStringLiteral("UpdateOfFieldsListBox"));
    addRow(UpdateOfFieldsLabel, QStringLiteral("UpdateOfFieldsLabel"),
           UIStrings::OraTriggerUpdateOfLabel(), UpdateOfFieldsListBox);
    grid->setColumnStretch(1, 1);
    // Nine rows have been added, numbered 0 to 8, so row is 9 here. Giving that empty row the
    // stretch lets it take up the spare height when rows above are hidden.
    grid->setRowStretch(row, 1);
    PageControl->addTab(GeneralTab, UIStrings::GeneralTab());

    DefinitionTab = NewTab(QStringLiteral("DefinitionTab"));
    auto *definitionLayout = new QVBoxLayout(DefinitionTab);
    definitionLayout->setContentsMargins(0, 0, 0, 0);
    DefinitionFrame = new TSynEditFrame(DefinitionTab);
    DefinitionFrame->setObjectName(QStringLiteral("DefinitionFrame"));
    DefinitionFrame->SetSQLDialect(OracleDialect);
    // This skeleton is the starting body of a new trigger. The branch of Open that sets up
    // defaults does not touch the editor, while LoadDefinition replaces the text with the stored
    // body.
    DefinitionFrame->SynEdit->setText(QStringList{QStringLiteral("BEGIN"),
                                                  UIStrings::OraTriggerBodyComment(), QString(),
                                                  QStringLiteral("END;")}
                                          .join(u'\n'));
    DefinitionFrame->OnCaretMove = [this](QObject *) {
        ShowCaretPosition(DefinitionFrame->SynEdit);
    };
    definitionLayout->addWidget(DefinitionFrame);
    PageControl->addTab(DefinitionTab, UIStrings::DefinitionTab());

    AdvanceTab = NewTab(QStringLiteral("AdvanceTab"));
    auto *form = new QFormLayout(AdvanceTab);
    const auto edit = [this](const QString &Name) {
        auto *line = new QLineEdit(AdvanceTab);
        line->setObjectName(Name);
        return line;
    };
    ReferencingNewEdit = edit(QStringLiteral("ReferencingNewEdit"));
    ReferencingOldEdit = edit(QStringLiteral("ReferencingOldEdit"));
    ReferencingParentEdit = edit(QStringLiteral("ReferencingParentEdit"));
    EnableCheckBox = new QCheckBox(UIStrings::OraTriggerEnable(), AdvanceTab);
    EnableCheckBox->setObjectName(QStringLiteral("EnableCheckBox"));
    EnableCheckBox->setChecked(true);
    form->addRow(UIStrings::OraTriggerReferencingNewLabel(), ReferencingNewEdit);
    form->addRow(UIStrings::OraTriggerReferencingOldLabel(), ReferencingOldEdit);
    form->addRow(UIStrings::OraTriggerReferencingParentLabel(), ReferencingParentEdit);
    form->addRow(QString(), EnableCheckBox);
    PageControl->addTab(AdvanceTab, UIStrings::AdvanceTab());

    PreviewTab = NewTab(QStringLiteral("PreviewTab"));
    auto *previewLayout = new QVBoxLayout(PreviewTab);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    PreviewFrame = CreatePreviewFrame(PreviewTab, QStringLiteral("PreviewFrame"), OracleDialect);
    previewLayout->addWidget(PreviewFrame);
    PageControl->addTab(PreviewTab, UIStrings::SQLPreviewTab());

    // The handlers are connected only after the controls have been created and filled, so building
    // the form does not trigger them.
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { PageControlPageChanged(); });
    connect(TriggerTypeComboBox, &QComboBox::currentIndexChanged, this,
            [this] { TriggerTypeComboBoxChange(); });
    connect(SchemaComboBox, &QComboBox::currentIndexChanged, this,
            [this] { SchemaComboBoxChange(); });
    connect(TargetComboBox, &QComboBox::currentIndexChanged, this,
            [this] { TargetComboBoxChange(); });
    // FireComboBoxChange serves here and below as the common handler for controls whose change has
    // no effect on other controls and only marks the trigger as modified.
    for (QComboBox *box : {FireComboBox, ForEachComboBox, NestedFieldComboBox})
        connect(box, &QComboBox::currentIndexChanged, this, [this] { FireComboBoxChange(); });
    connect(EventsListBox, &QListWidget::itemChanged, this, [this] { EventsListBoxClickCheck(); });
    connect(UpdateOfFieldsListBox, &QListWidget::itemChanged, this,
            [this] { UpdateOfFieldsListBoxClickCheck(); });
    for (QLineEdit *line :
         {ConditionEdit, ReferencingNewEdit, ReferencingOldEdit, ReferencingParentEdit})
        connect(line, &QLineEdit::textChanged, this, [this] { FireComboBoxChange(); });
    connect(EnableCheckBox, &QCheckBox::toggled, this, [this] { FireComboBoxChange(); });
    connect(DefinitionFrame->SynEdit, &QsciScintilla::textChanged, this,
            [this] { FireComboBoxChange(); });

    // The type list already stands on TABLE and no signal has reported it, so the handler is
    // called directly to hide the rows that do not fit and to fill the events.
    TriggerTypeComboBoxChange();
    PageControl->setCurrentWidget(GeneralTab);
    IdleTimer = CreateIdleTimer(this, [this] { IdleTimerTimer(); });
}

QString TOracleDesignTriggerFrame::GetScriptDelimiter() const
{
    // A trigger body contains semicolons of its own, so a script of triggers needs a separator
    // other than the semicolon.
    return QStringLiteral("!!");
}

QString TOracleDesignTriggerFrame::Kind() const
{
    // The text itself is the key used by KindEvents, by the comparisons in the handlers and as
    // OBJECT_TYPE in the catalog query, so the entries of this list must not be translated.
    return TriggerTypeComboBox->currentText().trimmed();
}

QString TOracleDesignTriggerFrame::TargetSchemaText() const
{
    return SchemaComboBox->currentText().trimmed();
}

void TOracleDesignTriggerFrame::ShowRow(QLabel *Label, QWidget *Control, bool Shown)
{
    // Hiding label and control together lets the grid close the gap. The control keeps its value,
    // and BuildTriggerInfo still reads it.
    Label->setVisible(Shown);
    Control->setVisible(Shown);
}

// ---- handlers ----------------------------------------------------------------------------------

void TOracleDesignTriggerFrame::FireComboBoxChange()
{
    // Loading sets the same controls that the user edits. LoadDefinition turns Ready off
    // meanwhile, so filling in a stored trigger does not count as an edit.
    if (Ready)
        SetModified(true);
}

void TOracleDesignTriggerFrame::UpdateOfFieldsListBoxClickCheck()
{
    FireComboBoxChange();
}

void TOracleDesignTriggerFrame::EnableUpdateOf()
{
    // A column list belongs only to an UPDATE event on a table, so both conditions must hold.
    // Disabling the list leaves its ticks in place, and they are there again when UPDATE is ticked
    // once more.
    bool enabled = false;
    if (Kind() == u"TABLE")
        for (int i = 0; i < EventsListBox->count(); ++i)
            if (EventsListBox->item(i)->text() == u"UPDATE" &&
                EventsListBox->item(i)->checkState() == Qt::Checked)
                enabled = true;
    UpdateOfFieldsLabel->setEnabled(enabled);
    UpdateOfFieldsListBox->setEnabled(enabled);
}

void TOracleDesignTriggerFrame::EventsListBoxClickCheck()
{
    FireComboBoxChange();
    // Ticking or unticking UPDATE changes whether columns may be chosen, so the column list is
    // brought in line after each click on an event.
    EnableUpdateOf();
}

void TOracleDesignTriggerFrame::TriggerTypeComboBoxChange()
{
    const QString kind = Kind();
    const int index = TriggerTypeComboBox->findText(kind);
    // Open and LoadDefinition call this handler directly, and a selection made in code may already
    // have run it through the signal. The index check keeps the second call from querying again
    // and from clearing the event ticks.
    if (index == TriggerTypeIndex)
        return;
    TriggerTypeIndex = index;
    const bool table = kind == u"TABLE";
    const bool view = kind == u"VIEW";
    const bool schema = kind == u"SCHEMA";
    ShowRow(SchemaLabel, SchemaComboBox, kind != u"DATABASE");
    ShowRow(TargetLabel, TargetComboBox, table || view);
    ShowRow(FireLabel, FireComboBox, !view);
    ShowRow(ForEachLabel, ForEachComboBox, table);
    ShowRow(ConditionLabel, ConditionEdit, !view);
    ShowRow(NestedFieldLabel, NestedFieldComboBox, view);
    ShowRow(UpdateOfFieldsLabel, UpdateOfFieldsListBox, table);
    // Lists that the new type does not use are emptied, so a target, nested field or column chosen
    // under the former type is not carried along by BuildTriggerInfo.
    if (!table && !view)
        FillCombo(TargetComboBox, {});
    if (!view)
        FillCombo(NestedFieldComboBox, {});
    if (!table)
        FillCheckList(UpdateOfFieldsListBox, {});
    (void)schema;
    if (table || view) {
        FillTargets(TargetSchemaText(), kind);
        // The target list now holds other names, so the remembered index means nothing. If row 3
        // was chosen among the tables and the user then picks row 3 among the views,
        // TargetComboBoxChange would otherwise see 3 equal to 3 and leave the nested fields
        // unfilled.
        TargetIndex = -1;
        if (table)
            FillUpdateOfColumns(TargetSchemaText(), TargetComboBox->currentText().trimmed());
        else
            FillNestedFields(TargetSchemaText(), TargetComboBox->currentText().trimmed());
    }
    // Filling the events clears all ticks, even between TABLE and VIEW, which offer the same
    // three. EnableUpdateOf reads this list and therefore has to come after it.
    FillEvents(kind);
    EnableUpdateOf();
    FireComboBoxChange();
}

void TOracleDesignTriggerFrame::SchemaComboBoxChange()
{
    const int index = SchemaComboBox->findText(TargetSchemaText());
    if (index == SchemaIndex)
        return;
    SchemaIndex = index;
    // Everything below the schema is emptied before the query, so if the query fails, no names
    // from the former schema remain on offer.
    FillCombo(TargetComboBox, {});
    TargetIndex = -1;
    FillCombo(NestedFieldComboBox, {});
    FillCheckList(UpdateOfFieldsListBox, {});
    if (Kind() == u"TABLE" || Kind() == u"VIEW")
        FillTargets(TargetSchemaText(), Kind());
    FireComboBoxChange();
}

void TOracleDesignTriggerFrame::TargetComboBoxChange()
{
    const QString target = TargetComboBox->currentText().trimmed();
    const int index = TargetComboBox->findText(target);
    if (index == TargetIndex)
        return;
    TargetIndex = index;
    // Both dependent lists are cleared first, whichever type is set; then only the one that fits
    // the type is queried. With the blank target chosen, the fill methods return early and the
    // lists stay empty.
    FillCheckList(UpdateOfFieldsListBox, {});
    FillCombo(NestedFieldComboBox, {});
    if (Kind() == u"TABLE")
        FillUpdateOfColumns(TargetSchemaText(), target);
    else if (Kind() == u"VIEW")
        FillNestedFields(TargetSchemaText(), target);
    FireComboBoxChange();
}

// ---- fills -------------------------------------------------------------------------------------

void TOracleDesignTriggerFrame::FillEvents(const QString &Kind)
{
    FillCheckList(EventsListBox, KindEvents(Kind));
}

void TOracleDesignTriggerFrame::FillTargets(const QString &Schema, const QString &Kind)
{
    // Without a type there is nothing to match OBJECT_TYPE against, and without a query object
    // nothing can be asked; in both cases the target list stays as it is.
    if (Kind.isEmpty())
        return;
    TBaseQuery *dialect = GetBaseQuery();
    if (!dialect)
        return;
    try {
        dialect->Close();
        // With no target schema chosen, the search uses the schema the frame was opened for. The
        // parameter hides the member of the same name, hence this->Schema. The other two fills
        // follow the same rule.
        dialect->OpenSQL(QStringList{
            QStringLiteral("SELECT o.OBJECT_NAME"), QStringLiteral("FROM SYS.ALL_OBJECTS o"),
            "WHERE o.OWNER=" + Literal(Schema.isEmpty() ? this->Schema : Schema) +
                " AND o.OBJECT_TYPE=" + Literal(Kind),
            QStringLiteral("ORDER BY o.OBJECT_NAME")}
                             .join(u'\n'));
        FillCombo(TargetComboBox, ListedNames(dialect));
    } catch (const std::exception &E) {
        // The error is shown and not passed on, so a failed lookup does not break off the handler
        // or the load that asked for the list.
        ShowError(E);
    }
}

void TOracleDesignTriggerFrame::FillUpdateOfColumns(const QString &Schema, const QString &Table)
{
    // The list is cleared before the early return, so an empty table name works as a request to
    // empty it. TriggerTypeComboBoxChange relies on this right after refilling the targets, when
    // the blank entry is current.
    FillCheckList(UpdateOfFieldsListBox, {});
    TBaseQuery *dialect = GetBaseQuery();
    if (Table.isEmpty() || !dialect)
        return;
    try {
        dialect->Close();
        dialect->OpenSQL(QStringList{
            QStringLiteral("SELECT c.COLUMN_NAME"), QStringLiteral("FROM SYS.ALL_TAB_COLUMNS c"),
            "WHERE c.OWNER=" + Literal(Schema.isEmpty() ? this->Schema : Schema) +
                " AND c.TABLE_NAME=" + Literal(Table),
            QStringLiteral("ORDER BY c.COLUMN_ID")}
                             .join(u'\n'));
        // The names arrive in COLUMN_ID order, so the list, and with it the ticked columns that
        // CheckedItems collects, follows the order of the table and not the alphabet.
        FillCheckList(UpdateOfFieldsListBox, ListedNames(dialect));
    } catch (const std::exception &E) {
        ShowError(E);
    }
}

void TOracleDesignTriggerFrame::FillNestedFields(const QString &Schema, const QString &View)
{
    // Works like FillUpdateOfColumns, but reads the nested table columns of a view into a combo,
    // where the blank entry means that no nested field is chosen.
    FillCombo(NestedFieldComboBox, {});
    TBaseQuery *dialect = GetBaseQuery();
    if (View.isEmpty() || !dialect)
        return;
    try {
        dialect->Close();
        dialect->OpenSQL(
            QStringList{QStringLiteral("SELECT c.COLUMN_NAME"),
                        QStringLiteral("FROM SYS.ALL_NESTED_TABLE_COLS c"),
                        "WHERE c.OWNER=" + Literal(Schema.isEmpty() ? this->Schema : Schema) +
                            " AND c.TABLE_NAME=" + Literal(View),
                        QStringLiteral("ORDER BY c.COLUMN_ID")}
                .join(u'\n'));
        FillCombo(NestedFieldComboBox, ListedNames(dialect));
    } catch (const std::exception &E) {
        ShowError(E);
    }
}

// ---- open and load -----------------------------------------------------------------------------

void TOracleDesignTriggerFrame::IdleTimerTimer()
{
    // The buttons are brought up to date on a timer, so the edit handlers need not do it. Save
    // follows the modified state, while Save As needs a trigger that already exists.
    SaveBtn->defaultAction()->setEnabled(GetModified());
    SaveAsBtn->defaultAction()->setEnabled(!GetIsNew());
}

void TOracleDesignTriggerFrame::PageControlPageChanged()
{
    // The preview is rebuilt only when its page is opened, not at each edit. An unmodified trigger
    // has no changes to show, so it is refreshed then only if the full script is asked for.
    if (PageControl->currentWidget() == PreviewTab && (PreviewFrame->ShowFull || GetModified()))
        PreviewFrame->RefreshPreview();
    UpdateStatus();
}

void TOracleDesignTriggerFrame::UpdateStatus()
{
    // The base class goes first, so that the caret position of the editor on the current page is
    // written after whatever the base shows.
    TDesignObjectFrame::UpdateStatus();
    if (PageControl->currentWidget() == DefinitionTab)
        ShowCaretPosition(DefinitionFrame->SynEdit);
    else if (PageControl->currentWidget() == PreviewTab)
        ShowCaretPosition(PreviewFrame->SynEdit);
}

void TOracleDesignTriggerFrame::ShowContextHelp()
{
    if (PageControl->currentWidget() == DefinitionTab)
        DefinitionFrame->ShowKeywordHelp(GetObjectType(), GetDatabaseKind());
    else if (PageControl->currentWidget() == PreviewTab)
        PreviewFrame->ShowKeywordHelp(GetObjectType(), GetDatabaseKind());
}

bool TOracleDesignTriggerFrame::Open()
{
    if (!TDesignObjectFrame::Open())
        return false;
    // No selected entry has index -1, so the next call of each change handler does its work even
    // if the same entry is chosen as before.
    TriggerTypeIndex = -1;
    SchemaIndex = -1;
    TargetIndex = -1;
    return OpenObject(
        [this] {
            // The schema list must be ready before a schema can be selected. PUBLIC is taken out
            // wherever the query returned it and put in front, so it appears exactly once, right
            // after the blank entry.
            TBaseQuery *dialect = GetBaseQuery();
            dialect->Close();
            dialect->ListSchemas(false, QString());
            QStringList schemas = ListedNames(dialect);
            schemas.removeAll(QStringLiteral("PUBLIC"));
            schemas.prepend(QStringLiteral("PUBLIC"));
            FillCombo(SchemaComboBox, schemas);
        },
        [this] {
            ClearOracleTriggerInfo(TriggerInfo);
            SelectText(TriggerTypeComboBox, QStringLiteral("TABLE"));
            // The selection may emit no signal, because TABLE can already be current, so the
            // handler is called as well. If the signal did run it, the index check ends this
            // second call at once. The schema below is handled the same way.
            TriggerTypeComboBoxChange();
            SelectOrAdd(SchemaComboBox, Schema);
            SchemaComboBoxChange();
            EnableCheckBox->setChecked(true);
        },
        [this] { return LoadDefinition(); });
}

bool TOracleDesignTriggerFrame::LoadDefinition()
{
    Ready = false;
    BeginWait();
    // The trigger is read into a local copy, so a failed load leaves the controls and TriggerInfo
    // as they were. Both ways out must end the wait state and turn Ready on again, or later edits
    // would go unnoticed.
    TOracleTriggerInfo info;
    if (!LoadOracleTriggerInfo(Connection, Schema, GetObjectName(), info)) {
        EndWait();
        Ready = true;
        return false;
    }
    // This becomes the state that GenerateSQL compares with on the next save.
    TriggerInfo = info;
    {
        // Type, schema and target are set in this order because each handler refills the lists
        // below it; a target set first would be wiped by the schema. Signals are held during each
        // selection, and the handler is then called once by hand, whether or not the index moved.
        const QSignalBlocker blocker(TriggerTypeComboBox);
        SelectText(TriggerTypeComboBox, info.TriggerType);
    }
    TriggerTypeComboBoxChange();
    {
        const QSignalBlocker blocker(SchemaComboBox);
        SelectOrAdd(SchemaComboBox, info.TargetSchema);
    }
    SchemaComboBoxChange();
    {
        const QSignalBlocker blocker(TargetComboBox);
        SelectOrAdd(TargetComboBox, info.TargetName);
    }
    TargetComboBoxChange();
    SelectText(FireComboBox, info.Fire);
    {
        // With signals on, each changed tick would run EventsListBoxClickCheck; instead,
        // EnableUpdateOf is called once after the loop.
        const QSignalBlocker blocker(EventsListBox);
        for (int i = 0; i < EventsListBox->count(); ++i) {
            QListWidgetItem *item = EventsListBox->item(i);
            bool ticked = false;
            // Events are compared without regard to case, so a loaded "insert" ticks INSERT.
            for (const QString &event : info.Events)
                if (event.toLower() == item->text().toLower())
                    ticked = true;
            item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
        }
    }
    EnableUpdateOf();
    SelectText(ForEachComboBox, info.ForEach);
    ConditionEdit->setText(info.Condition);
    SelectText(NestedFieldComboBox, info.NestedField);
    {
        const QSignalBlocker blocker(UpdateOfFieldsListBox);
        for (int i = 0; i < UpdateOfFieldsListBox->count(); ++i) {
            QListWidgetItem *item = UpdateOfFieldsListBox->item(i);
            // Column names are compared exactly, since quoted Oracle names may differ in case
            // alone. Both states are written, so ticks left from before a reload disappear.
            item->setCheckState(info.UpdateOfColumns.contains(item->text()) ? Qt::Checked
                                                                            : Qt::Unchecked);
        }
    }
    DefinitionFrame->SynEdit->setText(info.Body);
    ReferencingNewEdit->setText(info.ReferencingNew);
    ReferencingOldEdit->setText(info.ReferencingOld);
    ReferencingParentEdit->setText(info.ReferencingParent);
    EnableCheckBox->setChecked(info.Enabled);
    EndWait();
    Ready = true;
    return true;
}

void TOracleDesignTriggerFrame::ReloadObject()
{
    // This method has no return value, so a failed load is reported to the caller by an exception.
    if (!LoadDefinition())
        throw EAbort();
}

// ---- save --------------------------------------------------------------------------------------

TOracleTriggerInfo TOracleDesignTriggerFrame::BuildTriggerInfo(const QString &Name) const
{
    // Owner is the schema of the trigger itself, while TargetSchema is that of its table or view,
    // and the two may differ. Hidden rows are read too, so a VIEW trigger still carries the Fire
    // and ForEach values of the controls it does not show.
    TOracleTriggerInfo info;
    info.Owner = Schema;
    info.Name = Name;
    info.TriggerType = Kind();
    info.TargetSchema = TargetSchemaText();
    info.TargetName = TargetComboBox->currentText().trimmed();
    info.Fire = FireComboBox->currentText().trimmed();
    info.Events = CheckedItems(EventsListBox);
    info.ForEach = ForEachComboBox->currentText().trimmed();
    info.Condition = ConditionEdit->text().trimmed();
    info.NestedField = NestedFieldComboBox->currentText().trimmed();
    info.UpdateOfColumns = CheckedItems(UpdateOfFieldsListBox);
    info.Body = TrimLeadingBlankLines(DefinitionFrame->SynEdit->text());
    info.ReferencingNew = ReferencingNewEdit->text().trimmed();
    info.ReferencingOld = ReferencingOldEdit->text().trimmed();
    info.ReferencingParent = ReferencingParentEdit->text().trimmed();
    info.Enabled = EnableCheckBox->isChecked();
    return info;
}

QStringList TOracleDesignTriggerFrame::GenerateSQL(const QString &Name, bool IsNew, bool SaveAs)
{
    const TOracleTriggerInfo info = BuildTriggerInfo(Name);
    // An empty script would read as saved: the missing event is the user's to fix.
    if (info.Events.isEmpty())
        throw Exception(UIStrings::OraTriggerNoEvent());
    // A new trigger or a copy has no earlier state to compare with, so it gets the full create
    // script. Otherwise the edited state is set against TriggerInfo.
    if (IsNew || SaveAs)
        return GenerateOracleTriggerCreateSQL(info);
    return GenerateOracleTriggerSQL(info, TriggerInfo);
}

QStringList TOracleDesignTriggerFrame::GetPreviewSQL(bool Full)
{
    // GenerateSQL raises an exception when no event is ticked. That suits a save, but merely
    // opening the preview of an unfinished trigger should not bring up an error, so the preview
    // stays empty.
    if (CheckedItems(EventsListBox).isEmpty())
        return {};
    return TDesignObjectFrame::GetPreviewSQL(Full);
}

bool TOracleDesignTriggerFrame::SaveObject(bool IsNew, bool SaveAs)
{
    return RunSaveFlow(IsNew, SaveAs);
}
