/*
 * Edits one Firebird trigger, on a table or view or on a database event, with tabs for its
 * definition, its position and active state, its comment and the SQL preview. Opening fills the
 * table list and then either clears LoadedInfo or loads the trigger into it and the controls.
 * Control changes end in SynEditChange, which marks the trigger modified while Ready is up, so
 * code that fills controls from a load keeps Ready down. For a save or preview, EditedInfo reads
 * the controls back into a second record, and GenerateSQL scripts it in full or as the difference
 * from LoadedInfo.
 */
#include "dbms/firebird/firebirddesigntriggerfrm.h"

#include "controls/MSynEdit.h"
#include "core/basequery.h"
#include "core/helpers.h"
#include "core/sqltext.h"
#include "dbms/firebird/firebirdddlhelpers.h"
#include "platform/exception.h"
#include "resources/uistrings.h"
#include "shell/designer/combotext.h"
#include "shell/designer/commentfrm.h"
#include "shell/designer/sqlpreviewfrm.h"
#include "shell/designer/syneditfrm.h"
#include "shell/pages/designtriggerpage.h"
#include "shell/pages/pageframes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

// Registers the frame as the Firebird designer of the trigger page when the program's static
// objects are built; no other code here refers to it.
static const TPageFrameRegistration<TDesignTriggerPage, TFirebirdDesignTriggerFrame>
    Registration(DatabaseKind::Firebird);

namespace
{

// Shared by the definition editor and the preview, so that both treat the text alike.
constexpr int FirebirdDialect = 1;

// Qt selects the first item added to an empty combo box, so a filled list starts on its first
// entry: TABLE, CONNECT and BEFORE.
QComboBox *ListCombo(QWidget *Parent, const QString &Name, const QStringList &Items)
{
    auto *combo = new QComboBox(Parent);
    combo->setObjectName(Name);
    combo->addItems(Items);
    return combo;
}

QCheckBox *Check(QWidget *Parent, const QString &Name, const QString &Caption)
{
    auto *box = new QCheckBox(Caption, Parent);
    box->setObjectName(Name);
    return box;
}

// Made without a parent, since adding the tab to PageControl gives it one, and with it an owner.
QWidget *NewTab(const QString &Name)
{
    auto *tab = new QWidget;
    tab->setObjectName(Name);
    return tab;
}

} // namespace

// Builds the controls with their starting values first and connects the signals afterwards, so
// that the body template and the ticked Active box do not pass for edits.
TFirebirdDesignTriggerFrame::TFirebirdDesignTriggerFrame(QWidget *AOwner)
    : TDesignObjectFrame(AOwner)
{
    setObjectName(QStringLiteral("TFirebirdDesignTriggerFrame"));
    SetObjectType(ItemType::Trigger);

    DefinitionTab = NewTab(QStringLiteral("DefinitionTab"));
    auto *definitionLayout = new QVBoxLayout(DefinitionTab);
    definitionLayout->setContentsMargins(0, 0, 0, 0);
    ParamPanel = new QWidget(DefinitionTab);
    ParamPanel->setObjectName(QStringLiteral("ParamPanel"));
    auto *row = new QHBoxLayout(ParamPanel);
    row->setContentsMargins(4, 4, 4, 4);
    // The order counts: IsDatabaseTrigger and LoadTrigger go by index, 0 for a table and 1 for a
    // database.
    TriggerTypeComboBox = ListCombo(ParamPanel, QStringLiteral("TriggerTypeComboBox"),
                                    {QStringLiteral("TABLE"), QStringLiteral("DATABASE")});
    TriggerTypeComboBox->setToolTip(UIStrings::FbTriggerTypeHint());
    // These texts go unchanged into TriggerEvent and are looked up again on load, so they must
    // stay the event names as Firebird writes them and must not be translated.
    DatabaseEventComboBox =
        ListCombo(ParamPanel, QStringLiteral("DatabaseEventComboBox"),
                  {QStringLiteral("CONNECT"), QStringLiteral("DISCONNECT"),
                   QStringLiteral("TRANSACTION START"), QStringLiteral("TRANSACTION COMMIT"),
                   QStringLiteral("TRANSACTION ROLLBACK")});
    TriggerTimeComboBox = ListCombo(ParamPanel, QStringLiteral("TriggerTimeComboBox"),
                                    {QStringLiteral("BEFORE"), QStringLiteral("AFTER")});
    OnLabel = new QLabel(UIStrings::TriggerOnLabel(), ParamPanel);
    OnLabel->setObjectName(QStringLiteral("OnLabel"));
    OnTableComboBox = ListCombo(ParamPanel, QStringLiteral("OnTableComboBox"), {});
    // Editable, so that a table missing from the list can still be named; NoInsert keeps such a
    // name from being added to the list when Enter is pressed.
    OnTableComboBox->setEditable(true);
    OnTableComboBox->setInsertPolicy(QComboBox::NoInsert);
    OnTableComboBox->setMinimumWidth(200);
    OnLabel->setBuddy(OnTableComboBox);
    InsertCheckBox =
        Check(ParamPanel, QStringLiteral("InsertCheckBox"), UIStrings::FbTriggerInsert());
    UpdateCheckBox =
        Check(ParamPanel, QStringLiteral("UpdateCheckBox"), UIStrings::FbTriggerUpdate());
    DeleteCheckBox =
        Check(ParamPanel, QStringLiteral("DeleteCheckBox"), UIStrings::FbTriggerDelete());
    for (QWidget *w : std::initializer_list<QWidget *>{
             TriggerTypeComboBox, DatabaseEventComboBox, TriggerTimeComboBox, OnLabel,
             OnTableComboBox, InsertCheckBox, UpdateCheckBox, DeleteCheckBox})
        row->addWidget(w);
    row->addStretch(1);
    definitionLayout->addWidget(ParamPanel);
    DefinitionFrame = new TSynEditFrame(DefinitionTab);
    DefinitionFrame->setObjectName(QStringLiteral("DefinitionFrame"));
    DefinitionFrame->SetSQLDialect(FirebirdDialect);
    DefinitionFrame->SynEdit->setText(UIStrings::TriggerBodyTemplate().join(u'\n'));
    definitionLayout->addWidget(DefinitionFrame, 1);
    PageControl->addTab(DefinitionTab, UIStrings::DefinitionTab());

    AdvanceTab = NewTab(QStringLiteral("AdvanceTab"));
    auto *form = new QFormLayout(AdvanceTab);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    PositionEdit = new QSpinBox(AdvanceTab);
    PositionEdit->setObjectName(QStringLiteral("PositionEdit"));
    // Firebird takes trigger positions from 0 to 32767. The spin box pulls values outside this
    // range to the nearest end.
    PositionEdit->setRange(0, 32767);
    ActiveCheckBox =
        Check(AdvanceTab, QStringLiteral("ActiveCheckBox"), UIStrings::FbTriggerActive());
    ActiveCheckBox->setChecked(true);
    form->addRow(UIStrings::FbTriggerPositionLabel(), PositionEdit);
    form->addRow(QString(), ActiveCheckBox);
    PageControl->addTab(AdvanceTab, UIStrings::AdvanceTab());

    ComFrm = AddCommentPage(PageControl, CommentTab, UIStrings::CommentTab());

    SQLPreviewTab = NewTab(QStringLiteral("SQLPreviewTab"));
    auto *previewLayout = new QVBoxLayout(SQLPreviewTab);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    PreviewFrame =
        CreatePreviewFrame(SQLPreviewTab, QStringLiteral("PreviewFrame"), FirebirdDialect);
    previewLayout->addWidget(PreviewFrame);
    PageControl->addTab(SQLPreviewTab, UIStrings::SQLPreviewTab());

    DefinitionFrame->OnCaretMove = [this](QObject *Sender) {
        ShowCaretPosition(qobject_cast<QWidget *>(Sender));
    };
    connect(TriggerTypeComboBox, &QComboBox::currentIndexChanged, this,
            [this] { TriggerTypeComboBoxChange(); });
    for (QComboBox *combo : {DatabaseEventComboBox, TriggerTimeComboBox})
        connect(combo, &QComboBox::currentIndexChanged, this, [this] { SynEditChange(); });
    // Listens to the text rather than the index, which covers typed names as well as picked ones.
    connect(OnTableComboBox, &QComboBox::editTextChanged, this, [this] { SynEditChange(); });
    for (QCheckBox *box : {InsertCheckBox, UpdateCheckBox, DeleteCheckBox, ActiveCheckBox})
        connect(box, &QCheckBox::toggled, this, [this] { SynEditChange(); });
    connect(PositionEdit, &QSpinBox::valueChanged, this, [this] { SynEditChange(); });
    connect(DefinitionFrame->SynEdit, &QsciScintilla::textChanged, this,
            [this] { SynEditChange(); });
    connect(ComFrm->CommentEdit, &QPlainTextEdit::textChanged, this, [this] { SynEditChange(); });
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { PageControlPageChanged(); });

    // The type has not changed since its signal was connected, so the handler is called by hand to
    // hide the controls of the other type.
    TriggerTypeComboBoxChange();
    // The timer comes after the controls because its callback reads them.
    IdleTimer = CreateIdleTimer(this, [this] { IdleTimerTimer(); });
    UpdateCommandStates();
}

TFirebirdDesignTriggerFrame::~TFirebirdDesignTriggerFrame()
{
    // No tick may reach the frame while its controls are being taken down.
    IdleTimer->stop();
}

// ---- state -------------------------------------------------------------------------------------

bool TFirebirdDesignTriggerFrame::IsDatabaseTrigger() const
{
    // A box without a selection has index -1 and counts as a table trigger.
    return TriggerTypeComboBox->currentIndex() > 0;
}

// The body as it will be saved, without leading blank lines and with LF line breaks.
// UpdateCommandStates tests this same text, so the buttons judge what EditedInfo would store.
QString TFirebirdDesignTriggerFrame::GetBody() const
{
    return ToLFLineBreaks(TrimLeadingBlankLines(DefinitionFrame->SynEdit->text()));
}

void TFirebirdDesignTriggerFrame::SynEditChange()
{
    if (Ready)
        SetModified(true);
}

// Shows the controls that fit the type. Hidden controls keep their values, so switching to
// DATABASE and back loses nothing; EditedInfo leaves them out by going by the type.
void TFirebirdDesignTriggerFrame::TriggerTypeComboBoxChange()
{
    const bool database = IsDatabaseTrigger();
    DatabaseEventComboBox->setVisible(database);
    for (QWidget *w :
         std::initializer_list<QWidget *>{TriggerTimeComboBox, InsertCheckBox, UpdateCheckBox,
                                          DeleteCheckBox, OnLabel, OnTableComboBox})
        w->setVisible(!database);
    SynEditChange();
}

void TFirebirdDesignTriggerFrame::UpdateStatus()
{
    TDesignObjectFrame::UpdateStatus();
    if (PageControl->currentWidget() == DefinitionTab)
        ShowCaretPosition(DefinitionFrame->SynEdit);
    else if (PageControl->currentWidget() == SQLPreviewTab)
        ShowCaretPosition(PreviewFrame->SynEdit);
}

void TFirebirdDesignTriggerFrame::UpdateCommandStates()
{
    // Until the definition editor exists there is no body to read, so the base class decides.
    if (!DefinitionFrame)
        return TDesignObjectFrame::UpdateCommandStates();
    // A table trigger needs a table name besides its body; a database trigger needs the body
    // alone.
    const bool ready = !GetBody().isEmpty() &&
                       (IsDatabaseTrigger() || !OnTableComboBox->currentText().trimmed().isEmpty());
    // Save waits for a change. Save As also works on an unmodified trigger, but needs an existing
    // one to copy.
    SaveBtn->defaultAction()->setEnabled(GetModified() && ready);
    SaveAsBtn->defaultAction()->setEnabled(!GetIsNew() && ready);
}

void TFirebirdDesignTriggerFrame::IdleTimerTimer()
{
    UpdateCommandStates();
}

void TFirebirdDesignTriggerFrame::PageControlPageChanged()
{
    // An unmodified trigger has no difference to list, so the preview runs again for the full
    // script or after an edit.
    if (PageControl->currentWidget() == SQLPreviewTab && (PreviewFrame->ShowFull || GetModified()))
        PreviewFrame->RefreshPreview();
    UpdateStatus();
}

void TFirebirdDesignTriggerFrame::ShowContextHelp()
{
    if (PageControl->currentWidget() == DefinitionTab)
        DefinitionFrame->ShowKeywordHelp(GetObjectType(), GetDatabaseKind());
    else if (PageControl->currentWidget() == SQLPreviewTab)
        PreviewFrame->ShowKeywordHelp(GetObjectType(), GetDatabaseKind());
}

QString TFirebirdDesignTriggerFrame::GetScriptDelimiter() const
{
    // Statements inside a trigger body end in semicolons, so a script split at semicolons would
    // cut the body apart.
    return QStringLiteral("!!");
}

// ---- open and load -----------------------------------------------------------------------------

bool TFirebirdDesignTriggerFrame::Open()
{
    if (!TDesignObjectFrame::Open())
        return false;
    // Hands over three steps: filling the lists, clearing LoadedInfo, which leaves a new trigger
    // nothing to be compared with, and loading an existing trigger.
    return OpenObject(
        [this] {
            TBaseQuery *dialect = GetBaseQuery();
            if (!dialect)
                throw Exception(UIStrings::NoConnectionToSave());
            dialect->Close();
            dialect->ListTables(QString());
            // The table names are taken out before the same query object is used for the views,
            // which can carry triggers in Firebird too.
            QStringList names = ListedNames(dialect);
            dialect->ListViews(QString());
            names << ListedNames(dialect);
            for (QString &name : names)
                name = FirebirdTrimName(name);
            // Clearing the list also clears the edit text, so the name already there is kept and
            // put back.
            const QString typed = OnTableComboBox->currentText();
            OnTableComboBox->clear();
            OnTableComboBox->addItems(names);
            OnTableComboBox->setEditText(typed);
            TriggerTypeComboBox->setCurrentIndex(0);
            // Setting index 0 raises no signal when it is already 0, so the visibility is brought
            // up to date by hand.
            TriggerTypeComboBoxChange();
        },
        [this] { ClearFirebirdTriggerInfo(LoadedInfo); }, [this] { return LoadTrigger(); });
}

// Loads the trigger into a local record first: on failure LoadedInfo and the controls stay as they
// were. Both ways out must end the wait state and raise Ready again, or later edits would not mark
// the trigger modified.
bool TFirebirdDesignTriggerFrame::LoadTrigger()
{
    Ready = false;
    BeginWait();
    TFirebirdTriggerInfo info;
    if (!LoadFirebirdTriggerInfo(Connection, GetObjectName(), info)) {
        EndWait();
        Ready = true;
        return false;
    }
    LoadedInfo = info;
    TriggerTypeComboBox->setCurrentIndex(info.TriggerType == DatabaseTrigger ? 1 : 0);
    // Called by hand for the case that the index did not change; with Ready down it does not mark
    // the trigger modified.
    TriggerTypeComboBoxChange();
    if (info.TriggerType == DatabaseTrigger) {
        SetComboText(DatabaseEventComboBox, info.TriggerEvent);
    } else {
        SetComboText(TriggerTimeComboBox, info.TriggerTime);
        OnTableComboBox->setEditText(info.TableName);
        // A table trigger can name several events: "INSERT OR UPDATE" ticks the first two boxes
        // and clears Delete. EditedInfo joins them in the same form.
        InsertCheckBox->setChecked(info.TriggerEvent.contains(QLatin1String("INSERT")));
        UpdateCheckBox->setChecked(info.TriggerEvent.contains(QLatin1String("UPDATE")));
        DeleteCheckBox->setChecked(info.TriggerEvent.contains(QLatin1String("DELETE")));
    }
    DefinitionFrame->SynEdit->setText(info.Source);
    ComFrm->CommentEdit->setPlainText(info.Comment);
    PositionEdit->setValue(info.Position);
    ActiveCheckBox->setChecked(info.Active);
    // Raised after the last control is filled, since each of them can raise a change signal.
    Ready = true;
    EndWait();
    return true;
}

void TFirebirdDesignTriggerFrame::ReloadObject()
{
    // The load has shown its error.
    if (!LoadTrigger())
        throw EAbort();
}

// ---- save --------------------------------------------------------------------------------------

TFirebirdTriggerInfo TFirebirdDesignTriggerFrame::EditedInfo(const QString &Name) const
{
    // Fills in just what the chosen type uses. For a database trigger the time and table name stay
    // empty, whatever the hidden controls still hold.
    TFirebirdTriggerInfo info;
    info.Name = Name;
    info.TriggerType = IsDatabaseTrigger() ? DatabaseTrigger : TableTrigger;
    if (info.TriggerType == TableTrigger) {
        info.TriggerTime = TriggerTimeComboBox->currentText();
        info.TableName = OnTableComboBox->currentText().trimmed();
        QStringList events;
        if (InsertCheckBox->isChecked())
            events << QStringLiteral("INSERT");
        if (UpdateCheckBox->isChecked())
            events << QStringLiteral("UPDATE");
        if (DeleteCheckBox->isChecked())
            events << QStringLiteral("DELETE");
        // The events come in a fixed order, whichever box was ticked first: Delete and Insert give
        // "INSERT OR DELETE". An edit that ends with the same boxes ticked therefore gives the
        // same text.
        info.TriggerEvent = events.join(QStringLiteral(" OR "));
    } else {
        info.TriggerEvent = DatabaseEventComboBox->currentText();
    }
    info.Source = GetBody();
    info.Position = PositionEdit->value();
    info.Active = ActiveCheckBox->isChecked();
    info.Comment = TrimLeadingBlankLines(ComFrm->CommentEdit->toPlainText());
    return info;
}

QStringList TFirebirdDesignTriggerFrame::GenerateSQL(const QString &Name, bool IsNew, bool SaveAs)
{
    const TFirebirdTriggerInfo info = EditedInfo(Name);
    // Save As makes a separate trigger, so it needs the complete definition just as a new one
    // does; a difference from LoadedInfo would describe the old trigger.
    if (IsNew || SaveAs)
        return GenerateFirebirdTriggerCreateSQL(info);
    return GenerateFirebirdTriggerSQL(info, LoadedInfo);
}

bool TFirebirdDesignTriggerFrame::SaveObject(bool IsNew, bool SaveAs)
{
    return RunSaveFlow(IsNew, SaveAs);
}
