/*
 * Edits a MySQL scheduled event: the server's event is loaded into controls, and a save turns the
 * controls back into statements. Open fills the definer list, then clears LoadedEvent for a new
 * event or has LoadEvent copy the server's one into LoadedEvent and the controls. BuildEventInfo
 * reads the controls the other way, and GenerateSQL compares the result with LoadedEvent. Ready is
 * false while code fills the controls, so that this does not count as editing. An idle timer keeps
 * buttons and schedule fields in step. After a failed save, LoadedEvent is also the source for
 * creating a lost event again.
 */
#include "dbms/mysql/mysqldesigneventfrm.h"

#include "controls/MDateTimeEdit.h"
#include "controls/MSynEdit.h"
#include "core/basequery.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "dbms/mysql/mysqldesignerparts.h"
#include "platform/dataset/field.h"
#include "platform/exception.h"
#include "resources/uistrings.h"
#include "shell/connectionbusy.h"
#include "shell/designer/commentfrm.h"
#include "shell/designer/sqlpreviewfrm.h"
#include "shell/designer/syneditfrm.h"
#include "shell/pages/designeventpage.h"
#include "shell/pages/pageframes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTimer>

// Constructed during static initialisation, this object ties the event page to this frame for
// MySQL; no function in the file has to refer to it.
static const TPageFrameRegistration<TDesignEventPage, TMySQLDesignEventFrame>
    Registration(DatabaseKind::MySQL);

namespace
{

QSpinBox *NumberEdit(QWidget *Parent, const QString &Name, int Value)
{
    auto *edit = new QSpinBox(Parent);
    edit->setObjectName(Name);
    // The range has to come before the value: a spin box starts with 0 to 99 and clamps what it is
    // given, so 120 set first would become 99.
    edit->setRange(0, 65535);
    edit->setValue(Value);
    return edit;
}

QComboBox *UnitList(QWidget *Parent, const QString &Name)
{
    auto *combo = new QComboBox(Parent);
    combo->setObjectName(Name);
    combo->addItems(MySQLEventUnits());
    // Chosen by text, so the order of the units may change. In a list that cannot be edited, a
    // text that is not found leaves the selection as it was.
    combo->setCurrentText(QStringLiteral("HOUR"));
    return combo;
}

TMDateTimeEdit *DateTimeCtrl(QWidget *Parent, const QString &Name)
{
    auto *edit = new TMDateTimeEdit(Parent);
    edit->setObjectName(Name);
    edit->setMinimumWidth(180);
    return edit;
}

// Selects the text in the list; a text the list lacks is added, so a loaded value is kept.
void SelectText(QComboBox *Combo, const QString &Text)
{
    // Compares the whole text with its case: "hour" does not match "HOUR" and would be appended as
    // an entry of its own.
    int at = Combo->findText(Text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (at < 0) {
        Combo->addItem(Text);
        at = Combo->count() - 1;
    }
    Combo->setCurrentIndex(at);
}

} // namespace

// The tabs appear in the order they are added here. The signal connections must follow
// CreateScheduleTab and CreateAdvanceTab, because they use the control pointers those two set.
TMySQLDesignEventFrame::TMySQLDesignEventFrame(QWidget *AOwner) : TDesignObjectFrame(AOwner)
{
    setObjectName(QStringLiteral("TMySQLDesignEventFrame"));

    DefinitionFrame = new TSynEditFrame;
    DefinitionFrame->setObjectName(QStringLiteral("DefinitionFrame"));
    DefinitionFrame->SetSQLDialect(3);
    DefinitionFrame->OnCaretMove = [this](QObject *Sender) {
        ShowCaretPosition(qobject_cast<QWidget *>(Sender));
    };
    DefinitionTab = DesignerTab(DefinitionFrame, QStringLiteral("DefinitionTab"));
    PageControl->addTab(DefinitionTab, UIStrings::EventDefinitionTab());

    CreateScheduleTab();
    CreateAdvanceTab();

    CommentFrame = new TCommentFrame;
    CommentFrame->setObjectName(QStringLiteral("CommentFrame"));
    CommentTab = DesignerTab(CommentFrame, QStringLiteral("CommentTab"));
    PageControl->addTab(CommentTab, UIStrings::CommentTab());

    PreviewFrame = CreateMySQLPreviewFrame(this);
    PreviewTab = DesignerTab(PreviewFrame, QStringLiteral("PreviewTab"));
    PageControl->addTab(PreviewTab, UIStrings::SQLPreviewTab());

    // Every edit marks the page modified.
    const auto change = [this] { SynEditChange(); };
    // Naming this frame as the context object makes Qt drop the connections when the frame is
    // destroyed.
    connect(DefinitionFrame->SynEdit, &QsciScintilla::textChanged, this, change);
    connect(CommentFrame->CommentEdit, &QPlainTextEdit::textChanged, this, change);
    for (QAbstractButton *button : std::initializer_list<QAbstractButton *>{
             ATRadioButton, ATPlusCheckBox, EVERYRadioButton, STARTSCheckBox, STARTSPlusCheckBox,
             ENDSCheckBox, ENDSPlusCheckBox})
        connect(button, &QAbstractButton::toggled, this, change);
    for (TMDateTimeEdit *edit : {ATDateTimeCtrl, STARTSDateTimeCtrl, ENDSDateTimeCtrl})
        connect(edit, &QDateTimeEdit::dateTimeChanged, this, change);
    for (QSpinBox *edit : {ATQuantityEdit, EVERYQuantityEdit, STARTSQuantityEdit, ENDSQuantityEdit})
        connect(edit, &QSpinBox::valueChanged, this, change);
    for (QComboBox *combo : {AtQuantityComboBox, EVERYQuantityComboBox, STARTSQuantityComboBox,
                             ENDSQuantityComboBox, StatusComboBox, OnCompletionComboBox})
        connect(combo, &QComboBox::currentIndexChanged, this, change);
    // The definer can be typed as well as picked. The text signal covers both, while an index
    // signal would miss typed text.
    connect(DefinerComboBox, &QComboBox::editTextChanged, this, change);
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { PageControlPageChanged(); });

    IdleTimer = CreateIdleTimer(this, [this] { IdleTimerTimer(); });
    // Run once by hand, so the buttons and schedule fields are right before the timer's first
    // tick.
    IdleTimerTimer();
}

TMySQLDesignEventFrame::~TMySQLDesignEventFrame()
{
    // The tick reads the child controls, so it is stopped before the base class begins to destroy
    // them.
    IdleTimer->stop();
}

void TMySQLDesignEventFrame::CreateScheduleTab()
{
    ScheduleTab = new QWidget;
    ScheduleTab->setObjectName(QStringLiteral("ScheduleTab"));
    auto *grid = new QGridLayout(ScheduleTab);
    // Both radio buttons have ScheduleTab as parent, which makes Qt treat them as one exclusive
    // group: checking one unchecks the other. LoadEvent relies on this.
    ATRadioButton = new QRadioButton(UIStrings::EventAt(), ScheduleTab);
    ATRadioButton->setObjectName(QStringLiteral("ATRadioButton"));
    ATRadioButton->setChecked(true);
    ATDateTimeCtrl = DateTimeCtrl(ScheduleTab, QStringLiteral("ATDateTimeCtrl"));
    ATPlusCheckBox = new QCheckBox(UIStrings::EventPlusInterval(), ScheduleTab);
    ATPlusCheckBox->setObjectName(QStringLiteral("ATPlusCheckBox"));
    ATQuantityEdit = NumberEdit(ScheduleTab, QStringLiteral("ATQuantityEdit"), 0);
    AtQuantityComboBox = UnitList(ScheduleTab, QStringLiteral("AtQuantityComboBox"));

    EVERYRadioButton = new QRadioButton(UIStrings::EventEvery(), ScheduleTab);
    EVERYRadioButton->setObjectName(QStringLiteral("EVERYRadioButton"));
    // Starts at 1 because MySQL refuses a repeat interval that is not positive. The plus
    // quantities start at 0, which adds nothing to their time.
    EVERYQuantityEdit = NumberEdit(ScheduleTab, QStringLiteral("EVERYQuantityEdit"), 1);
    EVERYQuantityComboBox = UnitList(ScheduleTab, QStringLiteral("EVERYQuantityComboBox"));

    STARTSCheckBox = new QCheckBox(UIStrings::EventStarts(), ScheduleTab);
    STARTSCheckBox->setObjectName(QStringLiteral("STARTSCheckBox"));
    STARTSDateTimeCtrl = DateTimeCtrl(ScheduleTab, QStringLiteral("STARTSDateTimeCtrl"));
    STARTSPlusCheckBox = new QCheckBox(UIStrings::EventPlusInterval(), ScheduleTab);
    STARTSPlusCheckBox->setObjectName(QStringLiteral("STARTSPlusCheckBox"));
    STARTSQuantityEdit = NumberEdit(ScheduleTab, QStringLiteral("STARTSQuantityEdit"), 0);
    STARTSQuantityComboBox = UnitList(ScheduleTab, QStringLiteral("STARTSQuantityComboBox"));

    ENDSCheckBox = new QCheckBox(UIStrings::EventEnds(), ScheduleTab);
    ENDSCheckBox->setObjectName(QStringLiteral("ENDSCheckBox"));
    ENDSDateTimeCtrl = DateTimeCtrl(ScheduleTab, QStringLiteral("ENDSDateTimeCtrl"));
    ENDSPlusCheckBox = new QCheckBox(UIStrings::EventPlusInterval(), ScheduleTab);
    ENDSPlusCheckBox->setObjectName(QStringLiteral("ENDSPlusCheckBox"));
    ENDSQuantityEdit = NumberEdit(ScheduleTab, QStringLiteral("ENDSQuantityEdit"), 0);
    ENDSQuantityComboBox = UnitList(ScheduleTab, QStringLiteral("ENDSQuantityComboBox"));

    // AT time [+INTERVAL n unit] / EVERY n unit / STARTS time [+INTERVAL n unit] / ENDS ...
    grid->addWidget(ATRadioButton, 0, 0);
    grid->addWidget(ATDateTimeCtrl, 0, 2, 1, 2);
    grid->addWidget(ATPlusCheckBox, 1, 1);
    grid->addWidget(ATQuantityEdit, 1, 2);
    grid->addWidget(AtQuantityComboBox, 1, 3);
    grid->addWidget(EVERYRadioButton, 2, 0);
    grid->addWidget(EVERYQuantityEdit, 2, 2);
    grid->addWidget(EVERYQuantityComboBox, 2, 3);
    grid->addWidget(STARTSCheckBox, 3, 1);
    grid->addWidget(STARTSDateTimeCtrl, 3, 2, 1, 2);
    grid->addWidget(STARTSPlusCheckBox, 4, 1);
    grid->addWidget(STARTSQuantityEdit, 4, 2);
    grid->addWidget(STARTSQuantityComboBox, 4, 3);
    grid->addWidget(ENDSCheckBox, 5, 1);
    grid->addWidget(ENDSDateTimeCtrl, 5, 2, 1, 2);
    grid->addWidget(ENDSPlusCheckBox, 6, 1);
    grid->addWidget(ENDSQuantityEdit, 6, 2);
    grid->addWidget(ENDSQuantityComboBox, 6, 3);
    // Column 4 and row 7 hold no control; they take up the spare space, so the fields stay
    // together at the top left.
    grid->setColumnStretch(4, 1);
    grid->setRowStretch(7, 1);
    PageControl->addTab(ScheduleTab, UIStrings::EventScheduleTab());
}

void TMySQLDesignEventFrame::CreateAdvanceTab()
{
    AdvanceTab = new QWidget;
    AdvanceTab->setObjectName(QStringLiteral("AdvanceTab"));
    auto *form = new QFormLayout(AdvanceTab);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    DefinerComboBox = new QComboBox(AdvanceTab);
    DefinerComboBox->setObjectName(QStringLiteral("DefinerComboBox"));
    DefinerComboBox->setEditable(true);
    StatusComboBox = new QComboBox(AdvanceTab);
    StatusComboBox->setObjectName(QStringLiteral("StatusComboBox"));
    StatusComboBox->addItems(MySQLEventStatuses());
    OnCompletionComboBox = new QComboBox(AdvanceTab);
    OnCompletionComboBox->setObjectName(QStringLiteral("OnCompletionComboBox"));
    OnCompletionComboBox->addItems(MySQLEventCompletions());
    for (QComboBox *combo : {DefinerComboBox, StatusComboBox, OnCompletionComboBox})
        combo->setMinimumWidth(260);
    form->addRow(UIStrings::EventDefinerLabel(), DefinerComboBox);
    form->addRow(UIStrings::EventStatusLabel(), StatusComboBox);
    form->addRow(UIStrings::EventOnCompletionLabel(), OnCompletionComboBox);
    PageControl->addTab(AdvanceTab, UIStrings::AdvanceTab());
}

// ---- state -------------------------------------------------------------------------------------

QString TMySQLDesignEventFrame::BodyText() const
{
    // The button states and the generated statements both take the body from here, so they judge
    // the same text.
    return TrimLeadingBlankLines(DefinitionFrame->SynEdit->text());
}

void TMySQLDesignEventFrame::SynEditChange()
{
    // Without this test, values set by a load would look like edits by the user.
    if (Ready)
        SetModified(true);
}

void TMySQLDesignEventFrame::UpdateCommandStates()
{
    // A body of blanks alone counts as none. Save needs an edit as well as a body; Save As needs
    // an event that already exists but no edit, since an unchanged event can be copied too.
    const bool hasBody = !BodyText().trimmed().isEmpty();
    SaveBtn->defaultAction()->setEnabled(GetModified() && hasBody);
    SaveAsBtn->defaultAction()->setEnabled(!GetIsNew() && hasBody);
}

// Works down a chain in which a control's state depends on the one set before it, so the order
// matters. With EVERY chosen, STARTS unticked and ENDS ticked, the STARTS time is disabled, and
// with it the ENDS box, its time, its plus box and its quantity. Disabling does not untick: ENDS
// keeps its tick for when STARTS comes back, so code that needs the effective choice must test
// isEnabled as well as isChecked.
void TMySQLDesignEventFrame::UpdateScheduleControls()
{
    const bool at = ATRadioButton->isChecked();
    ATDateTimeCtrl->setEnabled(at);
    ATPlusCheckBox->setEnabled(at);
    ATQuantityEdit->setEnabled(at && ATPlusCheckBox->isChecked());
    AtQuantityComboBox->setEnabled(ATQuantityEdit->isEnabled());

    const bool every = EVERYRadioButton->isChecked();
    EVERYQuantityEdit->setEnabled(every);
    EVERYQuantityComboBox->setEnabled(every);
    STARTSCheckBox->setEnabled(every);
    STARTSDateTimeCtrl->setEnabled(every && STARTSCheckBox->isChecked());
    STARTSPlusCheckBox->setEnabled(STARTSDateTimeCtrl->isEnabled());
    STARTSQuantityEdit->setEnabled(STARTSPlusCheckBox->isEnabled() &&
                                   STARTSPlusCheckBox->isChecked());
    STARTSQuantityComboBox->setEnabled(STARTSQuantityEdit->isEnabled());
    // ENDS is written only with STARTS.
    ENDSCheckBox->setEnabled(STARTSDateTimeCtrl->isEnabled());
    ENDSDateTimeCtrl->setEnabled(ENDSCheckBox->isEnabled() && ENDSCheckBox->isChecked());
    ENDSPlusCheckBox->setEnabled(ENDSDateTimeCtrl->isEnabled());
    ENDSQuantityEdit->setEnabled(ENDSPlusCheckBox->isEnabled() && ENDSPlusCheckBox->isChecked());
    ENDSQuantityComboBox->setEnabled(ENDSQuantityEdit->isEnabled());
}

void TMySQLDesignEventFrame::IdleTimerTimer()
{
    UpdateCommandStates();
    UpdateScheduleControls();
}

void TMySQLDesignEventFrame::UpdateStatus()
{
    // The base goes first, then the editor on the visible tab supplies the caret position. On tabs
    // without an SQL editor the base's result stands.
    TDesignObjectFrame::UpdateStatus();
    if (PageControl->currentWidget() == DefinitionTab)
        ShowCaretPosition(DefinitionFrame->SynEdit);
    else if (PageControl->currentWidget() == PreviewTab)
        ShowCaretPosition(PreviewFrame->SynEdit);
}

void TMySQLDesignEventFrame::ShowContextHelp()
{
    if (PageControl->currentWidget() == DefinitionTab)
        DefinitionFrame->ShowKeywordHelp(GetObjectType(), GetDatabaseKind());
    else if (PageControl->currentWidget() == PreviewTab)
        PreviewFrame->ShowKeywordHelp(GetObjectType(), GetDatabaseKind());
}

void TMySQLDesignEventFrame::PageControlPageChanged()
{
    // The statements are generated on arrival at the preview tab, not at each edit. An unmodified
    // event leaves the preview alone unless ShowFull is set.
    if (PageControl->currentWidget() == PreviewTab && (PreviewFrame->ShowFull || GetModified()))
        PreviewFrame->RefreshPreview();
    UpdateStatus();
}

// ---- open and load -----------------------------------------------------------------------------

bool TMySQLDesignEventFrame::Open()
{
    if (!TDesignObjectFrame::Open())
        return false;
    // Each return below is preceded by its own EndWait; a new return path needs one too.
    BeginWait();
    try {
        const bool ready = Ready;
        Ready = false;
        // Unwinding runs this guard before the catch body, so Ready has its old value again even
        // when the user list cannot be read.
        const auto restore = qScopeGuard([this, ready] { Ready = ready; });
        TBaseQuery *dialect = GetBaseQuery();
        dialect->Close();
        dialect->ListUsers(QString());
        DefinerComboBox->clear();
        // The empty entry stands for no explicit definer, the same result BuildEventInfo gives for
        // CURRENT_USER.
        DefinerComboBox->addItem(QString());
        for (; !dialect->Eof(); dialect->Next())
            DefinerComboBox->addItem(dialect->Fields()[0]->AsString());
        dialect->Close();
        DefinerComboBox->setCurrentIndex(0);
    } catch (const std::exception &E) {
        EndWait();
        ShowError(E);
        return false;
    }
    if (GetIsNew()) {
        // With no loaded Name, the two handlers for failed saves have no event to create again.
        ClearMySQLEventInfo(LoadedEvent);
        const bool ready = Ready;
        Ready = false;
        // AT is the default choice and SaveObject refuses an empty time, so a new event starts
        // from the current moment.
        ATDateTimeCtrl->SetValue(QDateTime::currentDateTime());
        Ready = ready;
    } else if (!LoadEvent()) {
        EndWait();
        return false;
    }
    EndWait();
    // Comes after all the filling, so the page starts out unmodified.
    SetModified(false);
    return true;
}

bool TMySQLDesignEventFrame::LoadEvent()
{
    Ready = false;
    // Ready ends up true on every way out, even after a failed load and whatever it was before.
    // Open's own guards restore the earlier value instead.
    const auto restore = qScopeGuard([this] { Ready = true; });
    BeginWait();
    // Read into a local first: if the load fails, LoadedEvent and the controls keep what they had.
    TMySQLEventInfo info;
    if (!LoadMySQLEventInfo(Connection, Database, GetObjectName(), info)) {
        EndWait();
        return false;
    }
    LoadedEvent = info;

    DefinerComboBox->setEditText(info.Definer);
    DefinitionFrame->SynEdit->setText(info.Body);
    // Qt ignores unchecking the checked button of an exclusive group, so for a recurring event
    // this call may do nothing; checking EVERY further down then clears AT. For a one-time event
    // this call clears EVERY.
    ATRadioButton->setChecked(info.AtSet);
    if (info.AtSet) {
        ATDateTimeCtrl->SetValue(info.At);
        ATQuantityEdit->setValue(0);
    }
    // MySQL works out time plus interval when the statement runs and stores the sum, so the plus
    // parts are reset. If AT 10:00 plus 2 HOUR was saved, 12:00 comes back; a box left ticked
    // would make the next save ask for 14:00. The same holds for STARTS and ENDS.
    ATPlusCheckBox->setChecked(false);
    EVERYRadioButton->setChecked(info.Recurring);
    if (info.Recurring) {
        EVERYQuantityEdit->setValue(info.IntervalValue);
        SelectText(EVERYQuantityComboBox, info.IntervalUnit);
    }
    STARTSCheckBox->setChecked(info.StartsSet);
    // Without a start time the control keeps its old value; the unticked box makes BuildEventInfo
    // report StartsSet as false. ENDS works alike.
    if (info.StartsSet) {
        STARTSDateTimeCtrl->SetValue(info.Starts);
        STARTSQuantityEdit->setValue(0);
    }
    STARTSPlusCheckBox->setChecked(false);
    ENDSCheckBox->setChecked(info.EndsSet);
    if (info.EndsSet) {
        ENDSDateTimeCtrl->SetValue(info.Ends);
        ENDSQuantityEdit->setValue(0);
    }
    ENDSPlusCheckBox->setChecked(false);
    // SelectText adds what it does not find, so an empty status would put a blank entry in the
    // list. The completion below is guarded for the same reason.
    if (!info.Status.isEmpty())
        SelectText(StatusComboBox, info.Status);
    if (!info.OnCompletion.isEmpty())
        SelectText(OnCompletionComboBox, info.OnCompletion);
    CommentFrame->CommentEdit->setPlainText(info.Comment);
    EndWait();
    // Brings the enabled states up to date at once instead of at the next idle tick.
    UpdateScheduleControls();
    return true;
}

// There is no return value to carry a failure, so a failed load is passed on as an exception.
void TMySQLDesignEventFrame::ReloadObject()
{
    // The load has shown its error.
    if (!LoadEvent())
        throw EAbort();
}

// Returns true once the create script has run. If a save drops the event and then fails to create
// it, Executed is 1, the lookup finds no event, and LoadedEvent is created again. With Executed at
// 0, or for a new event or a copy, nothing is tried. An exception from the script goes on to the
// caller.
bool TMySQLDesignEventFrame::RestoreAfterFailedSave(bool IsNew, bool SaveAs, int Executed)
{
    // A save that dropped the event and failed to create it again: the loaded event is put
    // back before the user hears of the failure, so the server is as it was.
    if (IsNew || SaveAs || Executed < 1 || LoadedEvent.Name.isEmpty() || !Connection)
        return false;
    TMySQLEventInfo onServer;
    // A failed lookup is not taken for a missing event: the lookup has to succeed and bring back
    // an empty Name before anything is created.
    if (!LoadMySQLEventInfo(Connection, Database, GetObjectName(), onServer) ||
        !onServer.Name.isEmpty())
        return false;
    Connection->ExecuteScript(GenerateMySQLEventCreateSQL(LoadedEvent).join(u'\n'),
                              GetScriptDelimiter());
    return true;
}

void TMySQLDesignEventFrame::ReloadAfterFailedSave()
{
    // Set before the lookups, so the edits still count as unsaved when one of them fails and the
    // method returns early.
    SetModified(true);
    TMySQLEventInfo onServer;
    if (!LoadMySQLEventInfo(Connection, Database, GetObjectName(), onServer))
        return;
    // The event is gone although one had been loaded, so it is created from LoadedEvent and read
    // again to learn what the server now holds.
    if (onServer.Name.isEmpty() && !LoadedEvent.Name.isEmpty()) {
        Connection->ExecuteScript(GenerateMySQLEventCreateSQL(LoadedEvent).join(u'\n'),
                                  GetScriptDelimiter());
        if (!LoadMySQLEventInfo(Connection, Database, GetObjectName(), onServer))
            return;
    }
    // The controls are left alone. If part of the save did take effect, the next comparison starts
    // from the server's present state and not from the older one.
    if (!onServer.Name.isEmpty())
        LoadedEvent = onServer;
}

QString TMySQLDesignEventFrame::GetScriptDelimiter() const
{
    // An event body can contain semicolons of its own, as in BEGIN ... END, so a semicolon cannot
    // mark where a statement of the script ends.
    return QStringLiteral("!!");
}

// ---- save --------------------------------------------------------------------------------------

TMySQLEventInfo TMySQLDesignEventFrame::BuildEventInfo(const QString &Name) const
{
    TMySQLEventInfo info;
    info.Database = Database;
    info.Name = Name;
    info.Body = BodyText();
    // A chosen but empty time counts as not set, here and for STARTS and ENDS; SaveObject
    // therefore looks for empty times first.
    info.AtSet = ATRadioButton->isChecked() && !ATDateTimeCtrl->IsEmpty();
    info.At = ATDateTimeCtrl->Value();
    // Ticks and quantities are copied even when their controls are disabled, so a set flag here
    // does not prove that the part is in effect.
    info.AtPlus = ATPlusCheckBox->isChecked();
    info.AtPlusValue = ATQuantityEdit->value();
    info.AtPlusUnit = AtQuantityComboBox->currentText();
    info.Recurring = EVERYRadioButton->isChecked();
    info.IntervalValue = EVERYQuantityEdit->value();
    info.IntervalUnit = EVERYQuantityComboBox->currentText();
    info.StartsSet = STARTSCheckBox->isChecked() && !STARTSDateTimeCtrl->IsEmpty();
    info.Starts = STARTSDateTimeCtrl->Value();
    info.StartsPlus = STARTSPlusCheckBox->isChecked();
    info.StartsPlusValue = STARTSQuantityEdit->value();
    info.StartsPlusUnit = STARTSQuantityComboBox->currentText();
    info.EndsSet = ENDSCheckBox->isChecked() && !ENDSDateTimeCtrl->IsEmpty();
    info.Ends = ENDSDateTimeCtrl->Value();
    info.EndsPlus = ENDSPlusCheckBox->isChecked();
    info.EndsPlusValue = ENDSQuantityEdit->value();
    info.EndsPlusUnit = ENDSQuantityComboBox->currentText();
    info.Definer = DefinerComboBox->currentText().trimmed();
    // MySQL's default definer is the user who runs the statement, which is what CURRENT_USER
    // means. The text is trimmed before and compared without case, so " Current_User " also
    // becomes empty.
    if (info.Definer.compare(u"CURRENT_USER", Qt::CaseInsensitive) == 0)
        info.Definer.clear();
    info.Status = StatusComboBox->currentText();
    info.OnCompletion = OnCompletionComboBox->currentText();
    info.Comment = TrimLeadingBlankLines(CommentFrame->CommentEdit->toPlainText());
    return info;
}

QStringList TMySQLDesignEventFrame::GenerateSQL(const QString &Name, bool IsNew, bool SaveAs)
{
    const TMySQLEventInfo edited = BuildEventInfo(Name);
    // A new event or a copy has no counterpart to compare with and gets the full create
    // statements. Otherwise the result depends on LoadedEvent, which must match the server's
    // event.
    if (IsNew || SaveAs)
        return GenerateMySQLEventCreateSQL(edited);
    return GenerateMySQLEventSQL(edited, LoadedEvent);
}

bool TMySQLDesignEventFrame::SaveObject(bool IsNew, bool SaveAs)
{
    // A chosen time left empty would drop out of the statement, and the save would report
    // success over a schedule the server never got.
    UpdateScheduleControls();
    // STARTS and ENDS keep their ticks while disabled, so isEnabled is tested too; the call above
    // makes it current without waiting for the idle tick. After a switch to AT, a ticked STARTS
    // with no time no longer blocks the save.
    const struct {
        bool Chosen;
        const TMDateTimeEdit *Time;
        QString Name;
    } times[] = {
        {ATRadioButton->isChecked(), ATDateTimeCtrl, UIStrings::EventAt()},
        {STARTSCheckBox->isEnabled() && STARTSCheckBox->isChecked(), STARTSDateTimeCtrl,
         UIStrings::EventStarts()},
        {ENDSCheckBox->isEnabled() && ENDSCheckBox->isChecked(), ENDSDateTimeCtrl,
         UIStrings::EventEnds()},
    };
    for (const auto &time : times)
        if (time.Chosen && time.Time->IsEmpty()) {
            // Stops at the first missing time, so one message is shown even if several are empty.
            ShowError(UIStrings::EventTimeMissing(time.Name));
            return false;
        }
    // The server drops an event whose time has passed at once, with only a note: the save
    // would report success over an event that is gone.
    try {
        const QString expired = MySQLEventExpiredSQL(BuildEventInfo(GetObjectName()));
        // With no statement to run, no connection or a connection that is not free, this check is
        // passed over and the save goes on.
        if (!expired.isEmpty() && Connection && CheckConnectionFree(Connection)) {
            TMReadOnlyQuery query(Connection);
            query.OpenSQL(expired);
            // Testing Eof first keeps the field from being read when no row came back; that case
            // counts as not past.
            const bool past = !query.Eof() && query.Fields()[0]->AsString() == u'1';
            query.Close();
            if (past) {
                ShowError(UIStrings::EventTimePassed());
                return false;
            }
        }
    } catch (const std::exception &E) {
        // A check that fails with an error stops the save before RunSaveFlow.
        ShowError(E);
        return false;
    }
    return RunSaveFlow(IsNew, SaveAs);
}
