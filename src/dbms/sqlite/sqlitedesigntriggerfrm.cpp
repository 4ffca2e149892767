/*
 * Builds the page that creates or edits a SQLite trigger: a form for target, timing, event and
 * condition, an editor for the body, and a script preview. The choices cascade: the trigger type
 * decides which targets and fire times are offered, and the target decides which columns can be
 * ticked. Loading fills the controls in that order, with Ready false so that the change handlers
 * do not mark the trigger modified. Saving runs the other way: EditedInfo gathers the controls
 * into a TSQLiteTriggerInfo, and GenerateSQL compares it with LoadedInfo, the definition last
 * read, or writes a plain create script.
 */
#include "dbms/sqlite/sqlitedesigntriggerfrm.h"

#include "controls/MSynEdit.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "dbms/sqlite/sqliteparse.h"
#include "platform/dataset/field.h"
#include "platform/exception.h"
#include "resources/uistrings.h"
#include "shell/designer/combotext.h"
#include "shell/designer/sqlpreviewfrm.h"
#include "shell/designer/syneditfrm.h"
#include "shell/pages/designtriggerpage.h"
#include "shell/pages/pageframes.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QVBoxLayout>

// A static object, so the page is registered for SQLite during static initialization, before any
// code here is called.
static const TPageFrameRegistration<TDesignTriggerPage, TSQLiteDesignTriggerFrame>
    Registration(DatabaseKind::SQLite);

namespace
{

// Shared by the body editor and the preview, so both use the same dialect.
constexpr int StandardDialect = 0;

QComboBox *ListCombo(QWidget *Parent, const QString &Name, const QStringList &Items)
{
    auto *combo = new QComboBox(Parent);
    combo->setObjectName(Name);
    combo->addItems(Items);
    combo->setMinimumWidth(240);
    return combo;
}

// SQLite allows INSTEAD OF only on views, and BEFORE and AFTER only on tables, so the two lists
// never overlap. Anything but "TABLE" gets the view's list.
QStringList FireTimes(const QString &TriggerType)
{
    if (TriggerType == QLatin1String("TABLE"))
        return {QStringLiteral("BEFORE"), QStringLiteral("AFTER")};
    return {QStringLiteral("INSTEAD OF")};
}

} // namespace

TSQLiteDesignTriggerFrame::TSQLiteDesignTriggerFrame(QWidget *AOwner) : TDesignObjectFrame(AOwner)
{
    setObjectName(QStringLiteral("TSQLiteDesignTriggerFrame"));
    SetObjectType(ItemType::Trigger);

    GeneralTab = new QWidget;
    GeneralTab->setObjectName(QStringLiteral("GeneralTab"));
    auto *form = new QFormLayout(GeneralTab);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    TriggerTypeComboBox = ListCombo(GeneralTab, QStringLiteral("TriggerTypeComboBox"),
                                    {QStringLiteral("TABLE"), QStringLiteral("VIEW")});
    TargetComboBox = ListCombo(GeneralTab, QStringLiteral("TargetComboBox"), {});
    FireComboBox = ListCombo(
        GeneralTab, QStringLiteral("FireComboBox"),
        {QStringLiteral("BEFORE"), QStringLiteral("AFTER"), QStringLiteral("INSTEAD OF")});
    WhenEdit = new QLineEdit(GeneralTab);
    WhenEdit->setObjectName(QStringLiteral("WhenEdit"));
    WhenEdit->setMinimumWidth(360);
    EventComboBox =
        ListCombo(GeneralTab, QStringLiteral("EventComboBox"),
                  {QStringLiteral("INSERT"), QStringLiteral("DELETE"), QStringLiteral("UPDATE")});
    UpdateOfFieldsListBox = new QListWidget(GeneralTab);
    UpdateOfFieldsListBox->setObjectName(QStringLiteral("UpdateOfFieldsListBox"));
    // The event list starts at INSERT, and a column list belongs only to UPDATE;
    // EventComboBoxChange switches this on and off later.
    UpdateOfFieldsListBox->setEnabled(false);
    form->addRow(UIStrings::SQLiteTriggerTypeLabel(), TriggerTypeComboBox);
    form->addRow(UIStrings::SQLiteTargetObjectLabel(), TargetComboBox);
    form->addRow(UIStrings::SQLiteFireLabel(), FireComboBox);
    form->addRow(UIStrings::SQLiteWhenLabel(), WhenEdit);
    form->addRow(UIStrings::SQLiteEventLabel(), EventComboBox);
    form->addRow(UIStrings::SQLiteUpdateOfFieldsLabel(), UpdateOfFieldsListBox);
    PageControl->addTab(GeneralTab, UIStrings::GeneralTab());

    DefinitionTab = new QWidget;
    DefinitionTab->setObjectName(QStringLiteral("DefinitionTab"));
    auto *definitionLayout = new QVBoxLayout(DefinitionTab);
    definitionLayout->setContentsMargins(0, 0, 0, 0);
    DefinitionFrame = new TSynEditFrame(DefinitionTab);
    DefinitionFrame->setObjectName(QStringLiteral("DefinitionFrame"));
    DefinitionFrame->SetSQLDialect(StandardDialect);
    // A new trigger starts from this template, since Open leaves the editor alone in that case;
    // LoadTrigger replaces it with the stored body.
    DefinitionFrame->SynEdit->setText(UIStrings::SQLiteTriggerBodyTemplate().join(u'\n'));
    definitionLayout->addWidget(DefinitionFrame);
    PageControl->addTab(DefinitionTab, UIStrings::DefinitionTab());

    PreviewTab = new QWidget;
    PreviewTab->setObjectName(QStringLiteral("PreviewTab"));
    auto *previewLayout = new QVBoxLayout(PreviewTab);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    PreviewFrame = CreatePreviewFrame(PreviewTab, QStringLiteral("PreviewFrame"), StandardDialect);
    previewLayout->addWidget(PreviewFrame);
    PageControl->addTab(PreviewTab, UIStrings::SQLPreviewTab());

    DefinitionFrame->OnCaretMove = [this](QObject *Sender) {
        ShowCaretPosition(qobject_cast<QWidget *>(Sender));
    };
    // The handlers are connected only after the lists, the template and the tabs are in place, so
    // none of the filling above runs them.
    connect(TriggerTypeComboBox, &QComboBox::currentIndexChanged, this,
            [this] { TriggerTypeComboBoxChange(); });
    connect(TargetComboBox, &QComboBox::currentIndexChanged, this,
            [this] { TargetComboBoxChange(); });
    connect(EventComboBox, &QComboBox::currentIndexChanged, this,
            [this] { EventComboBoxChange(); });
    connect(FireComboBox, &QComboBox::currentIndexChanged, this, [this] { Changed(); });
    connect(WhenEdit, &QLineEdit::textChanged, this, [this] { Changed(); });
    connect(UpdateOfFieldsListBox, &QListWidget::itemChanged, this, [this] { Changed(); });
    connect(DefinitionFrame->SynEdit, &QsciScintilla::textChanged, this,
            [this] { SynEditChange(); });
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { PageControlPageChanged(); });

    IdleTimer = CreateIdleTimer(this, [this] { IdleTimerTimer(); });
    UpdateCommandStates();
}

TSQLiteDesignTriggerFrame::~TSQLiteDesignTriggerFrame()
{
    // The timer's callback reads the buttons through this object, so it must not tick once
    // destruction has begun.
    IdleTimer->stop();
}

// ---- state -------------------------------------------------------------------------------------

void TSQLiteDesignTriggerFrame::Changed()
{
    // Ready is false while code fills the controls; without this test, loading a trigger would
    // count as an edit.
    if (Ready)
        SetModified(true);
}

void TSQLiteDesignTriggerFrame::SynEditChange()
{
    Changed();
}

void TSQLiteDesignTriggerFrame::UpdateStatus()
{
    TDesignObjectFrame::UpdateStatus();
    if (PageControl->currentWidget() == DefinitionTab)
        ShowCaretPosition(DefinitionFrame->SynEdit);
    else if (PageControl->currentWidget() == PreviewTab)
        ShowCaretPosition(PreviewFrame->SynEdit);
}

void TSQLiteDesignTriggerFrame::UpdateCommandStates()
{
    // Runs from the idle timer as well as from the constructor, so the buttons follow the modified
    // state without the edit handlers having to update them. Save As needs an existing trigger to
    // copy.
    SaveBtn->defaultAction()->setEnabled(GetModified());
    SaveAsBtn->defaultAction()->setEnabled(!GetIsNew());
}

void TSQLiteDesignTriggerFrame::IdleTimerTimer()
{
    UpdateCommandStates();
}

void TSQLiteDesignTriggerFrame::PageControlPageChanged()
{
    // With no edits there is no change script to show, so the preview is regenerated only for the
    // full script or a modified trigger.
    if (PageControl->currentWidget() == PreviewTab && (PreviewFrame->ShowFull || GetModified()))
        PreviewFrame->RefreshPreview();
    UpdateStatus();
}

void TSQLiteDesignTriggerFrame::ShowContextHelp()
{
    if (PageControl->currentWidget() == DefinitionTab)
        DefinitionFrame->ShowKeywordHelp(GetObjectType(), GetDatabaseKind());
    else if (PageControl->currentWidget() == PreviewTab)
        PreviewFrame->ShowKeywordHelp(GetObjectType(), GetDatabaseKind());
}

QString TSQLiteDesignTriggerFrame::GetScriptDelimiter() const
{
    // A trigger body contains ";" after its own statements, so the script needs a separator that
    // does not cut the body apart.
    return QStringLiteral("!!");
}

// ---- lists -------------------------------------------------------------------------------------

void TSQLiteDesignTriggerFrame::TriggerTypeComboBoxChange()
{
    Changed();
    const QString type = TriggerTypeComboBox->currentText().trimmed();
    // Refills the targets and, through TargetComboBoxChange, the column list, so a target or ticks
    // chosen under the previous type are dropped.
    FillTargetObjects(Database, type);
    // The fire time is remembered because clear() loses it, and is kept if the new list has it.
    // Going from TABLE with AFTER to VIEW finds no match (-1) and falls to entry 0, INSTEAD OF;
    // going back to TABLE then gives BEFORE.
    const QString fire = FireComboBox->currentText();
    const QSignalBlocker block(FireComboBox);
    FireComboBox->clear();
    FireComboBox->addItems(FireTimes(type));
    const int index = FireComboBox->findText(fire);
    FireComboBox->setCurrentIndex(index < 0 ? 0 : index);
}

void TSQLiteDesignTriggerFrame::FillTargetObjects(const QString &Database,
                                                  const QString &TriggerType)
{
    if (TriggerType.isEmpty())
        return;
    try {
        if (!Connection)
            throw Exception(UIStrings::NoConnectionToSave());
        TMReadOnlyQuery query(Connection);
        // The catalogue stores the type in lower case and "=" compares case-sensitively, so "VIEW"
        // is sent as type='view'.
        query.OpenSQL(QStringLiteral("SELECT name FROM ") +
                      SQLiteQualifiedCatalog(Database, Connection->ServerVersionNumber()) +
                      QStringLiteral("\nWHERE type='") + TriggerType.toLower() + u'\'');
        {
            // Clearing a combo box and adding its first item both change the current index. The
            // signals are held back so that TargetComboBoxChange runs once, at the end, on the
            // finished list.
            const QSignalBlocker block(TargetComboBox);
            TargetComboBox->clear();
            // The blank first entry means no target chosen; it becomes the current one after a
            // refill and gives an empty column list.
            TargetComboBox->addItem(QString());
            for (; !query.Eof(); query.Next())
                TargetComboBox->addItem(query.Fields()[0]->AsString());
        }
        query.Close();
    } catch (const std::exception &E) {
        // The error stops here, so the caller carries on with whatever the list holds at that
        // point.
        ShowError(E);
    }
    TargetComboBoxChange();
}

void TSQLiteDesignTriggerFrame::TargetComboBoxChange()
{
    const int index = TargetComboBox->findText(TargetComboBox->currentText().trimmed());
    // Refetches columns only when the entry really differs. A refill of the targets passes through
    // the blank entry 0, so reloading a trigger whose target is entry 3 goes 3, 0, 3 and still
    // reads the columns afresh.
    if (index == LastTargetIndex)
        return;
    LastTargetIndex = index;
    UpdateOfFieldsListBox->clear();
    FillUpdateOfFields(Database, TargetComboBox->currentText().trimmed());
    Changed();
}

void TSQLiteDesignTriggerFrame::FillUpdateOfFields(const QString &Database, const QString &Target)
{
    // Setting a check state emits itemChanged, which would call Changed for every column;
    // TargetComboBoxChange reports the change once itself.
    const QSignalBlocker block(UpdateOfFieldsListBox);
    UpdateOfFieldsListBox->clear();
    if (Target.isEmpty())
        return;
    try {
        if (!Connection)
            throw Exception(UIStrings::NoConnectionToSave());
        TMReadOnlyQuery query(Connection);
        query.OpenSQL(
            QStringLiteral("PRAGMA ") +
            QuoteName(Database.isEmpty() ? this->Database : Database, DatabaseKind::SQLite) +
            QStringLiteral(".table_info(") + QuoteName(Target, DatabaseKind::SQLite) + u')');
        for (; !query.Eof(); query.Next()) {
            auto *item = new QListWidgetItem(query.FieldByName(QStringLiteral("name"))->AsString(),
                                             UpdateOfFieldsListBox);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // An item shows no check box until it has a check state, so this is needed even for an
            // unticked column.
            item->setCheckState(Qt::Unchecked);
        }
        query.Close();
    } catch (const std::exception &E) {
        ShowError(E);
    }
}

void TSQLiteDesignTriggerFrame::EventComboBoxChange()
{
    Changed();
    // Disabling the list leaves its ticks alone, so switching from UPDATE to INSERT and back keeps
    // the selection.
    UpdateOfFieldsListBox->setEnabled(EventComboBox->currentText().trimmed() ==
                                      QLatin1String("UPDATE"));
}

// ---- open and load -----------------------------------------------------------------------------

bool TSQLiteDesignTriggerFrame::Open()
{
    if (!TDesignObjectFrame::Open())
        return false;
    // No real index equals -2 or -1 by accident here: the refilled list stands at entry 0, so the
    // first TargetComboBoxChange is not skipped as unchanged.
    LastTargetIndex = -1;
    if (GetIsNew()) {
        ClearSQLiteTriggerInfo(LoadedInfo);
        Ready = false;
        TriggerTypeComboBox->setCurrentIndex(0);
        // The combo box already stands at entry 0 on a fresh page, so setCurrentIndex emits
        // nothing; the handlers are called directly to fill the dependent lists.
        TriggerTypeComboBoxChange();
        EventComboBox->setCurrentIndex(0);
        EventComboBoxChange();
        Ready = true;
    } else if (!LoadTrigger()) {
        return false;
    }
    // Comes after the filling on both paths, so the page opens unmodified.
    SetModified(false);
    return true;
}

bool TSQLiteDesignTriggerFrame::LoadTrigger()
{
    Ready = false;
    BeginWait();
    TSQLiteTriggerInfo info;
    // Reads into a local, so a failed load leaves LoadedInfo and the controls as they were; the
    // wait state and Ready must still be restored before returning.
    if (!LoadSQLiteTriggerInfo(Connection, Database, GetObjectName(), info)) {
        EndWait();
        Ready = true;
        return false;
    }
    LoadedInfo = info;
    {
        const QSignalBlocker block(TriggerTypeComboBox);
        SetComboText(TriggerTypeComboBox, info.TriggerType);
    }
    // The order matters from here on: this call rebuilds the target and fire lists, so both can be
    // selected only afterwards. Signals are blocked around each selection so that its handler runs
    // exactly once, by the direct call.
    TriggerTypeComboBoxChange();
    {
        const QSignalBlocker block(TargetComboBox);
        SetComboText(TargetComboBox, info.Target);
    }
    // Creates the column items that the loop below ticks; ticking earlier would find nothing or be
    // wiped by this refill.
    TargetComboBoxChange();
    SetComboText(FireComboBox, info.Fire);
    {
        const QSignalBlocker block(EventComboBox);
        SetComboText(EventComboBox, info.Event);
    }
    EventComboBoxChange();
    WhenEdit->setText(info.When);
    for (const QString &column : info.UpdateOfFields) {
        const QList<QListWidgetItem *> items =
            UpdateOfFieldsListBox->findItems(column, Qt::MatchExactly);
        if (!items.isEmpty())
            items.first()->setCheckState(Qt::Checked);
    }
    DefinitionFrame->SynEdit->setText(info.Body);
    Ready = true;
    EndWait();
    return true;
}

void TSQLiteDesignTriggerFrame::ReloadObject()
{
    // The load has shown its error.
    if (!LoadTrigger())
        throw EAbort();
}

void TSQLiteDesignTriggerFrame::ReloadAfterFailedSave()
{
    // The edits stay; the next save compares with what the server now holds.
    TSQLiteTriggerInfo info;
    // The controls are not touched, and if this read fails too, the previous LoadedInfo remains
    // the side to compare with.
    if (LoadSQLiteTriggerInfo(Connection, Database, GetObjectName(), info))
        LoadedInfo = info;
    // Keeps Save enabled, so the user can correct the edits and try again.
    SetModified(true);
}

// ---- save --------------------------------------------------------------------------------------

TSQLiteTriggerInfo TSQLiteDesignTriggerFrame::EditedInfo(const QString &Name) const
{
    // The name comes from the caller, so the same controls can describe the trigger under a new
    // name for Save As; the database is the page's own.
    TSQLiteTriggerInfo info;
    info.TriggerType = TriggerTypeComboBox->currentText().trimmed();
    info.Database = Database;
    info.Name = Name;
    info.Target = TargetComboBox->currentText().trimmed();
    info.Fire = FireComboBox->currentText().trimmed();
    info.Event = EventComboBox->currentText().trimmed();
    info.When = WhenEdit->text().trimmed();
    // Only ticked columns are listed. With none ticked the list stays empty, which in SQLite terms
    // is a plain UPDATE trigger, not tied to particular columns.
    for (int i = 0; i < UpdateOfFieldsListBox->count(); ++i)
        if (UpdateOfFieldsListBox->item(i)->checkState() == Qt::Checked)
            info.UpdateOfFields << UpdateOfFieldsListBox->item(i)->text();
    // The editor ends its lines with CR LF; the catalogue keeps what was sent.
    info.Body = ToLFLineBreaks(TrimLeadingBlankLines(DefinitionFrame->SynEdit->text()));
    return info;
}

QStringList TSQLiteDesignTriggerFrame::GenerateSQL(const QString &Name, bool IsNew, bool SaveAs)
{
    const TSQLiteTriggerInfo info = EditedInfo(Name);
    // A new trigger or a copy has no old side, so LoadedInfo is left out and the full definition
    // is written.
    if (IsNew || SaveAs)
        return GenerateSQLiteTriggerCreateSQL(info);
    return GenerateSQLiteTriggerSQL(info, LoadedInfo);
}

bool TSQLiteDesignTriggerFrame::SaveObject(bool IsNew, bool SaveAs)
{
    return RunSaveFlow(IsNew, SaveAs);
}
