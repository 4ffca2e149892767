/*
 * Builds the page for one MySQL trigger and turns its controls into SQL. LoadTrigger reads the
 * trigger from the server into both the controls and LoadedTrigger; EditedTrigger collects the
 * controls again, and GenerateSQL either creates from that or compares it with LoadedTrigger.
 * While Ready is false, changes to the controls do not mark the page as modified, which lets a
 * load fill them unnoticed. A timer keeps the save buttons in step with the contents. After a
 * failed save, RestoreAfterFailedSave and ReloadAfterFailedSave bring the server's trigger and
 * LoadedTrigger back into agreement.
 */
#include "dbms/mysql/mysqldesigntriggerfrm.h"

#include "controls/MSynEdit.h"
#include "core/basequery.h"
#include "core/helpers.h"
#include "core/mconnection.h"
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
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

static const TPageFrameRegistration<TDesignTriggerPage, TMySQLDesignTriggerFrame>
    Registration(DatabaseKind::MySQL);

namespace
{

constexpr int MySQLDialect = 3;

QComboBox *Combo(QWidget *Parent, const QString &Name, const QStringList &Items, bool Editable)
{
    auto *combo = new QComboBox(Parent);
    combo->setObjectName(Name);
    combo->setEditable(Editable);
    combo->addItems(Items);
    return combo;
}

} // namespace

// The template text and the fixed choices go in before any signal is connected, so building the
// page does not reach SynEditChange.
TMySQLDesignTriggerFrame::TMySQLDesignTriggerFrame(QWidget *AOwner) : TDesignObjectFrame(AOwner)
{
    setObjectName(QStringLiteral("TMySQLDesignTriggerFrame"));
    SetObjectType(ItemType::Trigger);

    DefinitionTab = new QWidget;
    DefinitionTab->setObjectName(QStringLiteral("DefinitionTab"));
    auto *definitionLayout = new QVBoxLayout(DefinitionTab);
    definitionLayout->setContentsMargins(0, 0, 0, 0);
    auto *topRow = new QHBoxLayout;
    OnLabel = new QLabel(UIStrings::TriggerOnLabel(), DefinitionTab);
    OnLabel->setObjectName(QStringLiteral("OnLabel"));
    OnTableComboBox = Combo(DefinitionTab, QStringLiteral("OnTableComboBox"), {}, true);
    OnTableComboBox->setMinimumWidth(240);
    TriggerTimeComboBox = Combo(DefinitionTab, QStringLiteral("TriggerTimeComboBox"),
                                {QStringLiteral("BEFORE"), QStringLiteral("AFTER")}, false);
    TriggerEventComboBox = Combo(
        DefinitionTab, QStringLiteral("TriggerEventComboBox"),
        {QStringLiteral("INSERT"), QStringLiteral("UPDATE"), QStringLiteral("DELETE")}, false);
    topRow->addWidget(OnLabel);
    topRow->addWidget(OnTableComboBox);
    topRow->addWidget(TriggerTimeComboBox);
    topRow->addWidget(TriggerEventComboBox);
    topRow->addStretch(1);
    definitionLayout->addLayout(topRow);
    DefinitionFrame = new TSynEditFrame(DefinitionTab);
    DefinitionFrame->setObjectName(QStringLiteral("DefinitionFrame"));
    DefinitionFrame->SetSQLDialect(MySQLDialect);
    DefinitionFrame->SynEdit->setText(UIStrings::TriggerBodyTemplate().join(u'\n'));
    definitionLayout->addWidget(DefinitionFrame, 1);
    PageControl->addTab(DefinitionTab, UIStrings::DefinitionTab());

    AdvanceTab = new QWidget;
    AdvanceTab->setObjectName(QStringLiteral("AdvanceTab"));
    auto *form = new QFormLayout(AdvanceTab);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    DefinerComboBox = Combo(AdvanceTab, QStringLiteral("DefinerComboBox"), {}, true);
    DefinerComboBox->setMinimumWidth(260);
    form->addRow(UIStrings::DefinerLabel(), DefinerComboBox);
    PageControl->addTab(AdvanceTab, UIStrings::AdvanceTab());

    PreviewTab = new QWidget;
    PreviewTab->setObjectName(QStringLiteral("PreviewTab"));
    auto *previewLayout = new QVBoxLayout(PreviewTab);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    PreviewFrame = CreatePreviewFrame(PreviewTab, QStringLiteral("PreviewFrame"), MySQLDialect);
    previewLayout->addWidget(PreviewFrame);
    PageControl->addTab(PreviewTab, UIStrings::SQLPreviewTab());

    for (TSynEditFrame *editor : {DefinitionFrame, static_cast<TSynEditFrame *>(PreviewFrame)})
        editor->OnCaretMove = [this](QObject *Sender) {
            ShowCaretPosition(qobject_cast<QWidget *>(Sender));
        };
    connect(DefinitionFrame->SynEdit, &QsciScintilla::textChanged, this,
            [this] { SynEditChange(); });
    // editTextChanged covers both typing and picking from the list; the two combos that cannot be
    // edited need only currentIndexChanged.
    for (QComboBox *combo : {OnTableComboBox, DefinerComboBox})
        connect(combo, &QComboBox::editTextChanged, this, [this] { SynEditChange(); });
    for (QComboBox *combo : {TriggerTimeComboBox, TriggerEventComboBox})
        connect(combo, &QComboBox::currentIndexChanged, this, [this] { SynEditChange(); });
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { PageControlPageChanged(); });

    IdleTimer = CreateIdleTimer(this, [this] { IdleTimerTimer(); });
    UpdateCommandStates();
}

TMySQLDesignTriggerFrame::~TMySQLDesignTriggerFrame()
{
    // The timer's callback uses this frame, so it is stopped before any part of the frame is torn
    // down.
    IdleTimer->stop();
}

// ---- state -------------------------------------------------------------------------------------

void TMySQLDesignTriggerFrame::UpdateStatus()
{
    TDesignObjectFrame::UpdateStatus();
    if (PageControl->currentWidget() == DefinitionTab)
        ShowCaretPosition(DefinitionFrame->SynEdit);
    else if (PageControl->currentWidget() == PreviewTab)
        ShowCaretPosition(PreviewFrame->SynEdit);
}

void TMySQLDesignTriggerFrame::UpdateCommandStates()
{
    // A trigger needs a body and a table before it can be written. Save also needs a change, and
    // Save As needs a trigger that already exists: a new page with a body but no table has both
    // buttons off.
    const bool complete =
        !StatementText().isEmpty() && !OnTableComboBox->currentText().trimmed().isEmpty();
    SaveBtn->defaultAction()->setEnabled(GetModified() && complete);
    SaveAsBtn->defaultAction()->setEnabled(!GetIsNew() && complete);
}

void TMySQLDesignTriggerFrame::IdleTimerTimer()
{
    UpdateCommandStates();
}

void TMySQLDesignTriggerFrame::SynEditChange()
{
    // Ready is false while LoadTrigger fills the controls; without this test, opening a trigger
    // would mark it as edited.
    if (Ready)
        SetModified(true);
}

void TMySQLDesignTriggerFrame::PageControlPageChanged()
{
    // An unmodified trigger has no difference to show, so the preview is rebuilt only for a change
    // or for the full script.
    if (PageControl->currentWidget() == PreviewTab && (PreviewFrame->ShowFull || GetModified()))
        PreviewFrame->RefreshPreview();
    UpdateStatus();
}

void TMySQLDesignTriggerFrame::ShowContextHelp()
{
    if (PageControl->currentWidget() == DefinitionTab)
        DefinitionFrame->ShowKeywordHelp(GetObjectType(), GetDatabaseKind());
    else if (PageControl->currentWidget() == PreviewTab)
        PreviewFrame->ShowKeywordHelp(GetObjectType(), GetDatabaseKind());
}

QString TMySQLDesignTriggerFrame::StatementText() const
{
    return TrimLeadingBlankLines(DefinitionFrame->SynEdit->text());
}

QString TMySQLDesignTriggerFrame::GetScriptDelimiter() const
{
    // A trigger body may hold semicolons of its own, as in BEGIN SET NEW.a = 1; SET NEW.b = 2;
    // END, so a script cannot be split at them.
    return QStringLiteral("!!");
}

// ---- open and load -----------------------------------------------------------------------------

bool TMySQLDesignTriggerFrame::Open()
{
    if (!TDesignObjectFrame::Open())
        return false;
    // OpenObject gets three callbacks: one fills the lists, one empties LoadedTrigger and one
    // loads the trigger.
    return OpenObject(
        [this] {
            TBaseQuery *dialect = GetBaseQuery();
            if (!dialect)
                throw Exception(UIStrings::NoConnectionToSave());
            dialect->Close();
            dialect->ListTables(Database);
            // The same query object runs the next listing, so the table names are copied out
            // before ListUsers.
            QStringList tables = ListedNames(dialect);
            tables.sort(Qt::CaseInsensitive);
            dialect->ListUsers(QString());
            const QStringList users = ListedNames(dialect);
            OnTableComboBox->clear();
            OnTableComboBox->addItems(tables);
            // Filling an empty combo selects its first item; clearing the text keeps a new trigger
            // from starting out on whichever table sorts first.
            OnTableComboBox->setEditText(QString());
            DefinerComboBox->clear();
            DefinerComboBox->addItems(QStringList{QString()} + users);
        },
        [this] { ClearMySQLTriggerInfo(LoadedTrigger); }, [this] { return LoadTrigger(); });
}

bool TMySQLDesignTriggerFrame::LoadTrigger()
{
    // Both ways out set Ready back to true and match BeginWait with EndWait; a return that left
    // Ready false would make later edits go unnoticed.
    Ready = false;
    BeginWait();
    // Loaded into a local first, so a failed load leaves LoadedTrigger and the controls as they
    // were.
    TMySQLTriggerInfo info;
    if (!LoadMySQLTriggerInfo(Connection, Database, GetObjectName(), info)) {
        EndWait();
        Ready = true;
        return false;
    }
    LoadedTrigger = info;
    SetComboText(OnTableComboBox, info.Table);
    SetComboText(TriggerTimeComboBox, info.Timing);
    SetComboText(TriggerEventComboBox, info.Event);
    DefinitionFrame->SynEdit->setText(info.Statement);
    SetComboText(DefinerComboBox, info.Definer);
    Ready = true;
    EndWait();
    return true;
}

void TMySQLDesignTriggerFrame::ReloadObject()
{
    // The load has shown its error.
    if (!LoadTrigger())
        throw EAbort();
}

// ---- save --------------------------------------------------------------------------------------

TMySQLTriggerInfo TMySQLDesignTriggerFrame::EditedTrigger(const QString &Name) const
{
    TMySQLTriggerInfo info;
    info.Database = Database;
    info.Name = Name;
    info.Timing = TriggerTimeComboBox->currentText();
    info.Event = TriggerEventComboBox->currentText();
    info.Table = OnTableComboBox->currentText().trimmed();
    info.Statement = StatementText();
    const QString definer = DefinerComboBox->currentText();
    // In MySQL a trigger created without a DEFINER gets the current user, so CURRENT_USER, in
    // upper or lower case, leaves Definer empty, while root@localhost is kept.
    if (definer.toUpper() != QLatin1String("CURRENT_USER"))
        info.Definer = definer.trimmed();
    return info;
}

QStringList TMySQLDesignTriggerFrame::GenerateSQL(const QString &Name, bool IsNew, bool SaveAs)
{
    const TMySQLTriggerInfo info = EditedTrigger(Name);
    // A new trigger and a copy replace nothing, so LoadedTrigger plays no part in their SQL.
    if (IsNew || SaveAs)
        return GenerateMySQLTriggerCreateSQL(info);
    return GenerateMySQLTriggerSQL(info, LoadedTrigger);
}

bool TMySQLDesignTriggerFrame::SaveObject(bool IsNew, bool SaveAs)
{
    return RunSaveFlow(IsNew, SaveAs);
}

bool TMySQLDesignTriggerFrame::RestoreAfterFailedSave(bool IsNew, bool SaveAs, int Executed)
{
    // Only a save of an existing trigger drops it, as its first statement; MySQL cannot undo
    // the drop, so the loaded definition is created again.
    if (IsNew || SaveAs || Executed < 1 || LoadedTrigger.Name.isEmpty() || !Connection)
        return false;
    // True means the old trigger is back, false that there was nothing to restore, and an
    // exception that restoring it failed. With Executed at 0 the drop did not run, so the old
    // trigger still stands; at 1 the drop ran and the statement after it failed.
    try {
        Connection->ExecuteScript(GenerateMySQLTriggerCreateSQL(LoadedTrigger).join(u'\n'),
                                  GetScriptDelimiter());
        return true;
    } catch (const std::exception &E) {
        // Exception carries its text in message(); other exceptions have only what(), read here as
        // UTF-8.
        const auto *own = dynamic_cast<const Exception *>(&E);
        throw Exception(
            UIStrings::TriggerRestoreFailed(own ? own->message() : QString::fromUtf8(E.what())));
    }
}

void TMySQLDesignTriggerFrame::ReloadAfterFailedSave()
{
    // The edits stay; the next save compares with what the server now holds (no trigger, when
    // the old one could not be put back: the next save then only creates).
    TMySQLTriggerInfo info;
    // If this load fails too, LoadedTrigger keeps its earlier contents.
    if (LoadMySQLTriggerInfo(Connection, Database, GetObjectName(), info))
        LoadedTrigger = info;
    SetModified(true);
}
