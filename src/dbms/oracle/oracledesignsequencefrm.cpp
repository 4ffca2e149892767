/*
 * Lets the user edit an Oracle sequence and turns the edits into SQL, including a move of its last
 * number. Open fills the grantees and then either sets up a new sequence or runs LoadDefinition,
 * which copies the server's values into LoadedInfo and the controls. Change handlers mark the page
 * modified only while Ready is set, so filling the controls does not count as an edit. GenerateSQL
 * reads the controls through EditedInfo, which checks the numbers, and compares with LoadedInfo
 * unless a new sequence is made. If a save fails halfway, RestoreAfterFailedSave repairs the
 * increment and ReloadAfterFailedSave refreshes LoadedInfo without touching the edits.
 */
#include "dbms/oracle/oracledesignsequencefrm.h"

#include "controls/MSynEdit.h"
#include "core/basequery.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "dbms/oracle/oraclegrants.h"
#include "dbms/postgresql/postgresqldesignerparts.h"
#include "platform/exception.h"
#include "resources/uistrings.h"
#include "shell/designer/privilegesfrm.h"
#include "shell/designer/sqlpreviewfrm.h"
#include "shell/pages/designsequencepage.h"
#include "shell/pages/pageframes.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>

static const TPageFrameRegistration<TDesignSequencePage, TOracleDesignSequenceFrame>
    Registration(DatabaseKind::Oracle);

namespace
{

using PgDesignerParts::AddPage;
using PgDesignerParts::Check;
using PgDesignerParts::Edit;
using PgDesignerParts::FullLayout;
using PgDesignerParts::Label;

constexpr int OracleDialect = 4;

// A sequence number as the server takes it; empty stands for no value unless Required.
QString WholeNumber(const QLineEdit *Edit, const QString &Caption, bool Required = false)
{
    // An optional minus and at least one digit: "-5" and "007" pass, while "+5", "1.5" and a lone
    // "-" are refused. The number stays text throughout, so a 28-digit bound is not cut to the
    // range of an integer type.
    static const QRegularExpression number(QStringLiteral("^-?[0-9]+$"));
    const QString text = Edit->text().trimmed();
    if ((Required || !text.isEmpty()) && !number.match(text).hasMatch())
        throw Exception(UIStrings::OraInvalidWholeNumber(Caption, text));
    return text;
}

} // namespace

TOracleDesignSequenceFrame::TOracleDesignSequenceFrame(QWidget *AOwner)
    : TDesignObjectFrame(AOwner)
{
    setObjectName(QStringLiteral("TOracleDesignSequenceFrame"));
    SetObjectType(ItemType::Sequence);

    GeneralTab = AddPage(PageControl, QStringLiteral("GeneralTab"), UIStrings::OraGeneralTab());
    auto *generalLayout = new QVBoxLayout(GeneralTab);
    auto *form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    IncrementByEdit = Edit(GeneralTab, QStringLiteral("IncrementByEdit"));
    LastNumberEdit = Edit(GeneralTab, QStringLiteral("LastNumberEdit"));
    MinValueEdit = Edit(GeneralTab, QStringLiteral("MinValueEdit"));
    MaxValueEdit = Edit(GeneralTab, QStringLiteral("MaxValueEdit"));
    CacheSizeEdit = Edit(GeneralTab, QStringLiteral("CacheSizeEdit"));
    LastNumberLabel =
        Label(GeneralTab, QStringLiteral("LastNumberLabel"), UIStrings::OraSeqLastNumberLabel());
    CacheSizeCheckBox =
        Check(GeneralTab, QStringLiteral("CacheSizeCheckBox"), UIStrings::OraSeqCacheSize());
    CycleCheckBox = Check(GeneralTab, QStringLiteral("CycleCheckBox"), UIStrings::OraSeqCycle());
    OrderCheckBox = Check(GeneralTab, QStringLiteral("OrderCheckBox"), UIStrings::OraSeqOrder());
    for (QLineEdit *edit :
         {IncrementByEdit, LastNumberEdit, MinValueEdit, MaxValueEdit, CacheSizeEdit})
        edit->setMinimumWidth(220);
    form->addRow(UIStrings::OraSeqIncrementByLabel(), IncrementByEdit);
    form->addRow(LastNumberLabel, LastNumberEdit);
    form->addRow(UIStrings::OraSeqMinValueLabel(), MinValueEdit);
    form->addRow(UIStrings::OraSeqMaxValueLabel(), MaxValueEdit);
    form->addRow(CacheSizeCheckBox, CacheSizeEdit);
    form->addRow(QString(), CycleCheckBox);
    form->addRow(QString(), OrderCheckBox);
    generalLayout->addLayout(form);
    generalLayout->addStretch(1);

    SecurityTab = AddPage(PageControl, QStringLiteral("SecurityTab"), UIStrings::OraSecurityTab());
    SequencePrivilegesFrame = new TPrivilegesFrame(SecurityTab);
    SequencePrivilegesFrame->setObjectName(QStringLiteral("SequencePrivilegesFrame"));
    SequencePrivilegesFrame->SetPrivilegeItems(
        {{UIStrings::OraPrivilegeSelect(), QStringLiteral("SELECT")},
         {UIStrings::OraPrivilegeAlter(), QStringLiteral("ALTER")}});
    // Grant changes take the same path as edits in the number fields, so they also mark the page
    // modified.
    SequencePrivilegesFrame->OnPrivilegesChange = [this](TPrivilegesFrame *) {
        IncrementByEditChange();
    };
    FullLayout(SecurityTab)->addWidget(SequencePrivilegesFrame);

    SQLPreviewTab =
        AddPage(PageControl, QStringLiteral("SQLPreviewTab"), UIStrings::OraSQLPreviewTab());
    PreviewFrame = CreatePreviewFrame(SQLPreviewTab, QStringLiteral("PreviewFrame"), OracleDialect);
    PreviewFrame->OnCaretMove = [this](QObject *) { UpdateStatus(); };
    FullLayout(SQLPreviewTab)->addWidget(PreviewFrame);

    // Connected after the controls exist. Each number edit gets both the change handler and the
    // key filter, so a new number field has to be added to this list and to the test in
    // eventFilter.
    for (QLineEdit *edit :
         {IncrementByEdit, LastNumberEdit, MinValueEdit, MaxValueEdit, CacheSizeEdit}) {
        connect(edit, &QLineEdit::textChanged, this, [this] { IncrementByEditChange(); });
        edit->installEventFilter(this);
    }
    for (QCheckBox *box : {CycleCheckBox, OrderCheckBox})
        connect(box, &QCheckBox::toggled, this, [this] { IncrementByEditChange(); });
    connect(CacheSizeCheckBox, &QCheckBox::toggled, this, [this] { CacheSizeCheckBoxChange(); });
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { PageControlPageChanged(); });
    // Brings the size edit in line with the box, because toggled is not emitted until the box
    // changes.
    CacheSizeCheckBoxChange();

    // Created near the end: UpdateCommandStates returns early while IdleTimer is null, so only the
    // call below reaches the save commands.
    IdleTimer = CreateIdleTimer(this, [this] { IdleTimerTimer(); });
    UpdateCommandStates();
}

TOracleDesignSequenceFrame::~TOracleDesignSequenceFrame()
{
    // The tick calls back into this frame, so it is stopped before the frame's own part is
    // destroyed.
    IdleTimer->stop();
}

// ---- state -------------------------------------------------------------------------------------

void TOracleDesignSequenceFrame::SetModified(bool Value)
{
    TDesignObjectFrame::SetModified(Value);
    // GetModified also asks the grid, so a false has to reach it as well, or the page would still
    // read as modified after its own flag is cleared. The grid's flag is left alone while Ready is
    // down.
    if (Ready && SequencePrivilegesFrame)
        SequencePrivilegesFrame->SetModified(Value);
}

bool TOracleDesignSequenceFrame::GetModified() const
{
    return TDesignObjectFrame::GetModified() ||
           (SequencePrivilegesFrame && SequencePrivilegesFrame->GetModified());
}

void TOracleDesignSequenceFrame::UpdateStatus()
{
    TDesignObjectFrame::UpdateStatus();
    if (PageControl->currentWidget() == SQLPreviewTab)
        ShowCaretPosition(PreviewFrame->SynEdit);
}

void TOracleDesignSequenceFrame::UpdateCommandStates()
{
    // Also reached while the frame is being built.
    if (!IdleTimer)
        return;
    PgDesignerParts::EnableSaveCommands(*this);
}

void TOracleDesignSequenceFrame::IdleTimerTimer()
{
    UpdateCommandStates();
}

void TOracleDesignSequenceFrame::IncrementByEditChange()
{
    // Setting text or checks from code emits the same signals as typing. Ready is what tells a
    // load from an edit.
    if (Ready)
        SetModified(true);
}

bool TOracleDesignSequenceFrame::IncrementByEditKeyPress(QKeyEvent *Key)
{
    // This is only a first sieve on single keys. Text that arrives without typing, such as a paste
    // from the mouse menu, is not seen here and is checked by WholeNumber when the SQL is made.
    return PgDesignerParts::NumberKeyDropped(Key, true);
}

bool TOracleDesignSequenceFrame::eventFilter(QObject *Watched, QEvent *Event)
{
    // In a Qt event filter, true swallows the event, so a dropped key never reaches the edit.
    // Other events and other objects go on to the base class.
    if (Event->type() == QEvent::KeyPress &&
        (Watched == IncrementByEdit || Watched == LastNumberEdit || Watched == MinValueEdit ||
         Watched == MaxValueEdit || Watched == CacheSizeEdit))
        return IncrementByEditKeyPress(static_cast<QKeyEvent *>(Event));
    return TDesignObjectFrame::eventFilter(Watched, Event);
}

void TOracleDesignSequenceFrame::CacheSizeCheckBoxChange()
{
    // The text stays in the disabled edit and comes back into use when the box is checked again.
    // EditedInfo ignores it meanwhile.
    CacheSizeEdit->setEnabled(CacheSizeCheckBox->isChecked());
    IncrementByEditChange();
}

void TOracleDesignSequenceFrame::PageControlPageChanged()
{
    PgDesignerParts::RefreshPreviewWhenShown(*this, SQLPreviewTab, PreviewFrame);
    UpdateStatus();
}

void TOracleDesignSequenceFrame::ShowContextHelp()
{
    if (PageControl->currentWidget() == SQLPreviewTab)
        PreviewFrame->ShowKeywordHelp(GetObjectType(), GetDatabaseKind());
}

// ---- open and load -----------------------------------------------------------------------------

bool TOracleDesignSequenceFrame::Open()
{
    if (!TDesignObjectFrame::Open())
        return false;
    const bool opened = OpenObject(
        [this] {
            TBaseQuery *query = GetBaseQuery();
            if (!query)
                throw Exception(UIStrings::NoConnectionToSave());
            // Without a connection an empty schema name is passed on.
            FillOracleGrantees(query, SequencePrivilegesFrame,
                               Connection ? Connection->CurrentSchema() : QString());
        },
        [this] {
            // An empty LoadedInfo is also what tells EditedInfo that no sequence exists yet, so
            // this must happen before any SQL is made for the new one.
            ClearOracleSequenceInfo(LoadedInfo);
            // For a new sequence the field is the start value. The label is changed here and set
            // back in LoadDefinition, and its text also serves as the caption in the error for a
            // bad number.
            LastNumberLabel->setText(UIStrings::OraSeqStartWithLabel());
            CacheSizeCheckBox->setChecked(true);
        },
        [this] { return LoadDefinition(); });
    UpdateCommandStates();
    return opened;
}

bool TOracleDesignSequenceFrame::LoadDefinition()
{
    Ready = false;
    BeginWait();
    // Read into a local first, so a failed load keeps the previous LoadedInfo and the shown
    // values. Both exits end the wait and raise Ready again.
    TOracleSequenceInfo info;
    if (!LoadOracleSequenceInfo(Connection, Schema, TDesignObjectFrame::GetObjectName(), info)) {
        EndWait();
        Ready = true;
        return false;
    }
    LoadedInfo = info;
    IncrementByEdit->setText(info.IncrementBy);
    LastNumberLabel->setText(UIStrings::OraSeqLastNumberLabel());
    LastNumberEdit->setText(info.LastNumber);
    MinValueEdit->setText(info.MinValue);
    MaxValueEdit->setText(info.MaxValue);
    CacheSizeCheckBox->setChecked(info.UseCache);
    // Set directly because toggled stays silent when the box already had this state.
    CacheSizeEdit->setEnabled(info.UseCache);
    // A size of "0" is shown as an empty edit, while "20" is shown as it is. EditedInfo then
    // returns empty text for the untouched field.
    CacheSizeEdit->setText(info.CacheSize == QLatin1String("0") ? QString() : info.CacheSize);
    CycleCheckBox->setChecked(info.IsCycled);
    OrderCheckBox->setChecked(info.IsOrdered);
    SequencePrivilegesFrame->SetUsersPrivileges(info.Privileges);
    EndWait();
    Ready = true;
    return true;
}

void TOracleDesignSequenceFrame::ReloadObject()
{
    // The load has shown its error.
    if (!LoadDefinition())
        throw EAbort();
}

// ---- save --------------------------------------------------------------------------------------

TOracleSequenceInfo TOracleDesignSequenceFrame::EditedInfo(const QString &Name) const
{
    // Decided by the loaded name and not by IsNew, so a Save As from a loaded sequence also
    // demands an increment and a last number.
    const bool existing = !LoadedInfo.SequenceName.isEmpty();
    TOracleSequenceInfo info;
    info.SchemaName = Schema;
    info.SequenceName = Name;
    // The fields are checked in this order and the first bad one throws, so one error is reported
    // at a time.
    info.IncrementBy = WholeNumber(IncrementByEdit, UIStrings::OraSeqIncrementByLabel());
    // Without an increment the move of the last number could not give the sequence one back.
    if (existing && info.IncrementBy.isEmpty())
        throw Exception(UIStrings::OraSeqIncrementRequired());
    // Required for a loaded sequence, where an empty field throws. For a new one, empty means no
    // start value is given.
    info.LastNumber = WholeNumber(LastNumberEdit, LastNumberLabel->text(), existing);
    info.MinValue = WholeNumber(MinValueEdit, UIStrings::OraSeqMinValueLabel());
    info.MaxValue = WholeNumber(MaxValueEdit, UIStrings::OraSeqMaxValueLabel());
    info.UseCache = CacheSizeCheckBox->isChecked();
    // With the cache off, the leftover text is not even checked, so a bad number in the disabled
    // edit cannot block a save.
    info.CacheSize =
        info.UseCache ? WholeNumber(CacheSizeEdit, UIStrings::OraSeqCacheSize()) : QString();
    info.IsCycled = CycleCheckBox->isChecked();
    info.IsOrdered = OrderCheckBox->isChecked();
    info.Privileges = SequencePrivilegesFrame->GetUsersPrivileges();
    return info;
}

QStringList TOracleDesignSequenceFrame::GenerateSQL(const QString &Name, bool IsNew, bool SaveAs)
{
    const TOracleSequenceInfo info = EditedInfo(Name);
    // A create needs the full definition. Otherwise LoadedInfo is the base for the differences, so
    // it must describe the sequence on the server.
    if (IsNew || SaveAs)
        return GenerateOracleSequenceCreateSQL(info);
    return GenerateOracleSequenceSQL(info, LoadedInfo);
}

bool TOracleDesignSequenceFrame::SaveObject(bool IsNew, bool SaveAs)
{
    return RunSaveFlow(IsNew, SaveAs);
}

bool TOracleDesignSequenceFrame::RestoreAfterFailedSave(bool IsNew, bool SaveAs, int Executed)
{
    // Executed counts the statements that went through. At 0 the increment was not changed yet,
    // and from 3 on it has already been put back, so only 1 and 2 need a repair, and only when the
    // save moved the last number. LoadedInfo must still hold the old increment, so this has to run
    // before ReloadAfterFailedSave replaces it.
    if (IsNew || SaveAs || !Connection || Executed < 1 || Executed > 2 ||
        !OracleSequenceMoves(EditedInfo(GetObjectName()), LoadedInfo))
        return false;
    try {
        Connection->ExecuteScript(OracleSequenceRestoreIncrementSQL(LoadedInfo),
                                  GetScriptDelimiter());
    } catch (const std::exception &E) {
        // The program's own exception carries its message as a QString, while for others the text
        // of what() is read as UTF-8. Either way the new error says that the increment could not
        // be restored.
        const auto *own = dynamic_cast<const Exception *>(&E);
        throw Exception(UIStrings::OraSeqIncrementRestoreFailed(
            own ? own->message() : QString::fromUtf8(E.what())));
    }
    // Before the number was drawn the sequence is as loaded again; after it, it has moved.
    return Executed == 1;
}

void TOracleDesignSequenceFrame::ReloadAfterFailedSave()
{
    TOracleSequenceInfo info;
    // When this load fails too, the old LoadedInfo stays. When it works, the next save is compared
    // with what the partly executed one left on the server.
    if (LoadOracleSequenceInfo(Connection, Schema, GetObjectName(), info))
        LoadedInfo = info;
    // The edits are still in the controls and not fully saved, so the page must go on counting as
    // modified.
    SetModified(true);
}
