/*
 * Builds and runs the page on which an Oracle materialized view log is created or altered: its
 * table, storage options, recorded columns and a preview of the SQL. Opening fills the table and
 * tablespace lists from the catalogue, then either clears the controls for a new log or loads an
 * existing one and locks what it already records. Control changes end in one handler that marks
 * the page modified, but only while Ready is true, so code that fills controls turns Ready off
 * first. GenerateSQL gathers the controls into a record and yields a CREATE for a new log or a
 * comparison with LoadedInfo for an existing one. The position of a name in the table box must
 * match its entry in Tables.
 */
#include "dbms/oracle/oracledesignmaterializedviewlogfrm.h"

#include "controls/MSynEdit.h"
#include "core/basequery.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "dbms/oracle/oracledesignmaterializedviewfrm.h"
#include "dbms/postgresql/postgresqldesignerparts.h"
#include "platform/dataset/field.h"
#include "platform/exception.h"
#include "resources/uistrings.h"
#include "shell/designer/sqlpreviewfrm.h"
#include "shell/pages/designmaterializedviewlogpage.h"
#include "shell/pages/pageframes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QVBoxLayout>

// A static object, so the pairing of page and frame for Oracle is made during static
// initialization, without any call from elsewhere.
static const TPageFrameRegistration<TDesignMaterializedViewLogPage,
                                    TOracleDesignMaterializedViewLogFrame>
    Registration(DatabaseKind::Oracle);

namespace
{

using PgDesignerParts::AddPage;
using PgDesignerParts::Check;
using PgDesignerParts::Edit;
using PgDesignerParts::FullLayout;

constexpr int OracleDialect = 4;
constexpr TDatabaseKind Ora = DatabaseKind::Oracle;

// Owner and table names are pasted into the catalogue queries as text, so each goes through here:
// SCOTT becomes 'SCOTT', with the escaping done before the quotes are put round it.
QString Literal(const QString &Value)
{
    return u'\'' + EscapeSQLString(Value, Ora) + u'\'';
}

} // namespace

// Creates the controls first and connects their signals afterwards, so the handlers find every
// control they touch. The idle timer comes last, because UpdateCommandStates takes a null timer to
// mean the page is still being built.
TOracleDesignMaterializedViewLogFrame::TOracleDesignMaterializedViewLogFrame(QWidget *AOwner)
    : TDesignObjectFrame(AOwner)
{
    setObjectName(QStringLiteral("TOracleDesignMaterializedViewLogFrame"));
    SetObjectType(ItemType::MaterializedViewLog);
    SaveAsBtn->defaultAction()->setVisible(false);

    GeneralTab = AddPage(PageControl, QStringLiteral("GeneralTab"), UIStrings::OraGeneralTab());
    auto *general = new QVBoxLayout(GeneralTab);
    auto *form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    TableComboBox = new QComboBox(GeneralTab);
    TableComboBox->setObjectName(QStringLiteral("TableComboBox"));
    TableComboBox->setEditable(true);
    // Typed text must not become a list item: an extra item would have no entry in Tables and
    // would break the match by index.
    TableComboBox->setInsertPolicy(QComboBox::NoInsert);
    TableComboBox->setMinimumWidth(220);
    TablespaceComboBox = OracleChoiceBox(GeneralTab, QStringLiteral("TablespaceComboBox"), {});
    LoggingComboBox = OracleChoiceBox(GeneralTab, QStringLiteral("LoggingComboBox"),
                                      {QStringLiteral("LOGGING"), QStringLiteral("NOLOGGING")});
    CacheComboBox = OracleChoiceBox(GeneralTab, QStringLiteral("CacheComboBox"),
                                    {QStringLiteral("CACHE"), QStringLiteral("NOCACHE")});
    NewValuesComboBox = OracleChoiceBox(GeneralTab, QStringLiteral("NewValuesComboBox"),
                                        {QStringLiteral("INCLUDING"), QStringLiteral("EXCLUDING")});
    ParallelCheckBox =
        Check(GeneralTab, QStringLiteral("ParallelCheckBox"), UIStrings::OraMLogParallel());
    ParallelEdit = Edit(GeneralTab, QStringLiteral("ParallelEdit"));
    form->addRow(UIStrings::OraMLogTableLabel(), TableComboBox);
    form->addRow(UIStrings::OraMViewTablespaceLabel(), TablespaceComboBox);
    form->addRow(UIStrings::OraMViewLoggingLabel(), LoggingComboBox);
    form->addRow(UIStrings::OraMViewCacheLabel(), CacheComboBox);
    form->addRow(UIStrings::OraMLogNewValuesLabel(), NewValuesComboBox);
    form->addRow(ParallelCheckBox, ParallelEdit);
    general->addLayout(form);
    WithGroupBox = new QGroupBox(UIStrings::OraMLogWithGroup(), GeneralTab);
    WithGroupBox->setObjectName(QStringLiteral("WithGroupBox"));
    auto *with = new QHBoxLayout(WithGroupBox);
    auto *flags = new QVBoxLayout;
    ObjectIDCheckBox =
        Check(WithGroupBox, QStringLiteral("ObjectIDCheckBox"), UIStrings::OraMLogObjectID());
    PrimaryKeyCheckBox =
        Check(WithGroupBox, QStringLiteral("PrimaryKeyCheckBox"), UIStrings::OraMLogPrimaryKey());
    RowIDCheckBox = Check(WithGroupBox, QStringLiteral("RowIDCheckBox"), UIStrings::OraMLogRowID());
    SequenceCheckBox =
        Check(WithGroupBox, QStringLiteral("SequenceCheckBox"), UIStrings::OraMLogSequence());
    for (QCheckBox *box : {ObjectIDCheckBox, PrimaryKeyCheckBox, RowIDCheckBox, SequenceCheckBox})
        flags->addWidget(box);
    flags->addStretch(1);
    FieldsListBox = new QListWidget(WithGroupBox);
    FieldsListBox->setObjectName(QStringLiteral("FieldsListBox"));
    with->addLayout(flags);
    with->addWidget(FieldsListBox, 1);
    general->addWidget(WithGroupBox, 1);

    AdvanceTab = AddPage(PageControl, QStringLiteral("AdvanceTab"), UIStrings::OraAdvanceTab());
    auto *advance = new QVBoxLayout(AdvanceTab);
    ForceOnAlterCheckBox =
        Check(AdvanceTab, QStringLiteral("ForceOnAlterCheckBox"), UIStrings::OraMLogForceOnAlter());
    advance->addWidget(ForceOnAlterCheckBox);
    advance->addStretch(1);

    SQLPreviewTab =
        AddPage(PageControl, QStringLiteral("SQLPreviewTab"), UIStrings::OraSQLPreviewTab());
    PreviewFrame = CreatePreviewFrame(SQLPreviewTab, QStringLiteral("PreviewFrame"), OracleDialect);
    PreviewFrame->OnCaretMove = [this](QObject *) { UpdateStatus(); };
    FullLayout(SQLPreviewTab)->addWidget(PreviewFrame);

    // Shared by the controls whose change has no effect on other controls and only marks the page
    // modified.
    const auto change = [this] { TablespaceComboBoxChange(); };
    // Listens to the text rather than the index, since the box is editable and a name may be typed
    // instead of picked.
    connect(TableComboBox, &QComboBox::currentTextChanged, this, [this] { TableComboBoxChange(); });
    for (QComboBox *box : {TablespaceComboBox, LoggingComboBox, CacheComboBox, NewValuesComboBox})
        connect(box, &QComboBox::currentIndexChanged, this, change);
    connect(ParallelEdit, &QLineEdit::textChanged, this, change);
    ParallelEdit->installEventFilter(this);
    for (QCheckBox *box : {ObjectIDCheckBox, PrimaryKeyCheckBox, RowIDCheckBox, SequenceCheckBox,
                           ForceOnAlterCheckBox})
        connect(box, &QCheckBox::toggled, this, change);
    connect(ParallelCheckBox, &QCheckBox::toggled, this, [this] { ParallelCheckBoxChange(); });
    // itemChanged also fires when code sets a check state or flags, so the loading code relies on
    // Ready being false to keep the page unmodified.
    connect(FieldsListBox, &QListWidget::itemChanged, this, [this] { FieldsListBoxClickCheck(); });
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { PageControlPageChanged(); });
    // No toggle has happened yet, so this call brings the degree field into line with the
    // unchecked box.
    ParallelCheckBoxChange();

    IdleTimer = CreateIdleTimer(this, [this] { IdleTimerTimer(); });
    UpdateCommandStates();
}

TOracleDesignMaterializedViewLogFrame::~TOracleDesignMaterializedViewLogFrame()
{
    // No tick may reach the frame once its destruction has begun.
    IdleTimer->stop();
}

void TOracleDesignMaterializedViewLogFrame::UpdateStatus()
{
    TDesignObjectFrame::UpdateStatus();
    if (PageControl->currentWidget() == SQLPreviewTab)
        ShowCaretPosition(PreviewFrame->SynEdit);
}

void TOracleDesignMaterializedViewLogFrame::ShowContextHelp()
{
    if (PageControl->currentWidget() == SQLPreviewTab)
        PreviewFrame->ShowKeywordHelp(GetObjectType(), GetDatabaseKind());
}

void TOracleDesignMaterializedViewLogFrame::UpdateCommandStates()
{
    // Calls that arrive during construction, before the timer exists, are ignored; the constructor
    // calls again once it does.
    if (!IdleTimer)
        return;
    // Also runs on every timer tick, so the button follows the modified flag without each change
    // having to update it.
    SaveBtn->defaultAction()->setEnabled(GetModified());
    SaveAsBtn->defaultAction()->setEnabled(false);
}

void TOracleDesignMaterializedViewLogFrame::IdleTimerTimer()
{
    UpdateCommandStates();
}

void TOracleDesignMaterializedViewLogFrame::PageControlPageChanged()
{
    // The SQL is regenerated on entering the preview tab, which picks up edits made on the other
    // tabs. An existing log without changes is skipped unless the full preview is on.
    if (PageControl->currentWidget() == SQLPreviewTab &&
        (PreviewFrame->ShowFull || GetModified() || GetIsNew()))
        PreviewFrame->RefreshPreview();
    UpdateStatus();
}

void TOracleDesignMaterializedViewLogFrame::TablespaceComboBoxChange()
{
    // Ready is false while controls are filled by code, so only changes made outside such filling
    // count as edits.
    if (Ready)
        SetModified(true);
}

void TOracleDesignMaterializedViewLogFrame::FieldsListBoxClickCheck()
{
    TablespaceComboBoxChange();
}

void TOracleDesignMaterializedViewLogFrame::ParallelCheckBoxChange()
{
    // Needs the box both enabled and checked; unchecking keeps the typed degree but EditedInfo
    // then leaves it out.
    ParallelEdit->setEnabled(ParallelCheckBox->isEnabled() && ParallelCheckBox->isChecked());
    TablespaceComboBoxChange();
}

bool TOracleDesignMaterializedViewLogFrame::ParallelEditKeyPress(QKeyEvent *Key)
{
    return PgDesignerParts::NumberKeyDropped(Key, false);
}

bool TOracleDesignMaterializedViewLogFrame::eventFilter(QObject *Watched, QEvent *Event)
{
    // Returning true ends the key press here, so a dropped key never reaches the edit.
    if (Watched == ParallelEdit && Event->type() == QEvent::KeyPress)
        return ParallelEditKeyPress(static_cast<QKeyEvent *>(Event));
    return TDesignObjectFrame::eventFilter(Watched, Event);
}

// Finds the typed name in the list and adapts the flags and columns to that table. Only an exact,
// case-sensitive match counts; anything else gives index -1, which disables the flags and the
// column list. While EMP is typed, E and EM both give -1 and the second returns early; EMP then
// matches its item and the columns are read.
void TOracleDesignMaterializedViewLogFrame::TableComboBoxChange()
{
    const QString table = TableComboBox->currentText().trimmed();
    const int index = TableComboBox->findText(table, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index == LastTableIndex)
        return;
    // The size check matters while the list is being filled: the first item added to an empty box
    // becomes current and fires this handler with index 0 before its entry has been pushed to
    // Tables.
    const bool found = index >= 0 && size_t(index) < Tables.size();
    // Object IDs can be recorded only for an object table and primary keys only for a table that
    // has one, while the row ID and sequence suit any listed table.
    ObjectIDCheckBox->setEnabled(found && Tables[size_t(index)].IsObject);
    PrimaryKeyCheckBox->setEnabled(found && Tables[size_t(index)].HasPrimaryKey);
    RowIDCheckBox->setEnabled(found);
    SequenceCheckBox->setEnabled(found);
    FieldsListBox->setEnabled(found);
    LastTableIndex = index;
    FillFieldsListBox();
    TablespaceComboBoxChange();
}

// Lists the columns that can be added to the log, leaving out those of the primary key. For a
// table with key EMPNO and further columns ENAME and SAL, only the last two appear.
void TOracleDesignMaterializedViewLogFrame::FillFieldsListBox()
{
    // The previous value is put back at the end instead of true, because LoadDefinition calls in
    // here with Ready already false and has more controls to fill.
    const bool ready = Ready;
    Ready = false;
    FieldsListBox->clear();
    const QString table = TableComboBox->currentText().trimmed();
    if (!Schema.isEmpty() && !table.isEmpty() && Connection) {
        try {
            TMReadOnlyQuery query(Connection);
            // The subselect gives YES for a primary key column and NULL for others. A table has at
            // most one primary key, so it cannot return two rows for one column.
            query.OpenSQL(QStringList{
                QStringLiteral("SELECT A.COLUMN_NAME,"),
                QStringLiteral("(SELECT 'YES' FROM ALL_CONS_COLUMNS C, ALL_CONSTRAINTS K"),
                QStringLiteral("WHERE C.OWNER=A.OWNER AND C.TABLE_NAME=A.TABLE_NAME AND "
                               "C.COLUMN_NAME=A.COLUMN_NAME AND"),
                QStringLiteral("K.OWNER=C.OWNER AND K.CONSTRAINT_NAME=C.CONSTRAINT_NAME AND "
                               "K.CONSTRAINT_TYPE='P') AS PRI"),
                QStringLiteral("FROM SYS.ALL_TAB_COLUMNS A"),
                "WHERE A.OWNER=" + Literal(Schema) + " AND A.TABLE_NAME=" + Literal(table),
                QStringLiteral("ORDER BY A.COLUMN_ID")}
                              .join(u'\n'));
            while (!query.Eof()) {
                if (query.FieldByName(QStringLiteral("PRI"))->IsNull()) {
                    auto *item = new QListWidgetItem(
                        query.FieldByName(QStringLiteral("COLUMN_NAME"))->AsString(),
                        FieldsListBox);
                    // The enabled flag does double duty: LoadDefinition clears it on columns the
                    // log already records, and EditedInfo takes only checked items that still have
                    // it.
                    item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
                    item->setCheckState(Qt::Unchecked);
                }
                query.Next();
            }
            query.Close();
        } catch (const std::exception &E) {
            // Shown here and not passed on, so execution continues to the line that restores
            // Ready.
            ShowError(E);
        }
    }
    Ready = ready;
}

// ---- open and load -----------------------------------------------------------------------------

bool TOracleDesignMaterializedViewLogFrame::Open()
{
    if (!TDesignObjectFrame::Open())
        return false;
    // findText returns -1 or a valid index, never -2, so the next TableComboBoxChange cannot take
    // its early return.
    LastTableIndex = -2;
    const bool opened = OpenObject(
        [this] {
            TBaseQuery *query = GetBaseQuery();
            if (!query || !Connection)
                throw Exception(UIStrings::NoConnectionToSave());
            TMReadOnlyQuery tables(Connection);
            // DECODE treats two NULLs as equal, so a table without a match in a left join gets NO.
            // With at most one primary key per table, the constraint join does not repeat a table.
            tables.OpenSQL(QStringList{
                QStringLiteral("SELECT T.OBJECT_NAME,"),
                QStringLiteral("DECODE(O.TABLE_NAME, NULL, 'NO', 'YES') AS IS_OBJECT,"),
                QStringLiteral("DECODE(C.CONSTRAINT_NAME, NULL, 'NO', 'YES') AS HAS_PRIMARYKEY"),
                QStringLiteral("FROM SYS.ALL_OBJECTS T"),
                QStringLiteral("LEFT JOIN SYS.ALL_OBJECT_TABLES O ON O.OWNER=T.OWNER AND "
                               "O.TABLE_NAME=T.OBJECT_NAME"),
                QStringLiteral("LEFT JOIN SYS.ALL_CONSTRAINTS C ON C.CONSTRAINT_TYPE='P' AND "
                               "C.OWNER=T.OWNER AND C.TABLE_NAME=T.OBJECT_NAME"),
                QStringLiteral("WHERE T.OBJECT_TYPE='TABLE'"), " AND T.OWNER=" + Literal(Schema),
                QStringLiteral("ORDER BY T.OBJECT_NAME")}
                               .join(u'\n'));
            TableComboBox->clear();
            Tables.clear();
            while (!tables.Eof()) {
                const auto yes = [&](const char *Field) {
                    return tables.FieldByName(QString::fromLatin1(Field))->AsString() ==
                           QLatin1String("YES");
                };
                TableComboBox->addItem(
                    tables.FieldByName(QStringLiteral("OBJECT_NAME"))->AsString());
                // Pushed in the same order as the box items, so an index found in the box also
                // selects the right entry here.
                Tables.push_back({yes("IS_OBJECT"), yes("HAS_PRIMARYKEY")});
                tables.Next();
            }
            tables.Close();
            // Undoes the automatic selection of the first item, leaving no table chosen.
            TableComboBox->setCurrentIndex(-1);
            TableComboBox->setEditText(QString());
            FillOracleTablespaces(query, Connection, {TablespaceComboBox});
        },
        [this] {
            ClearOracleMaterializedViewLogInfo(LoadedInfo);
            ParallelCheckBox->setChecked(false);
            ParallelEdit->clear();
            ParallelEdit->setEnabled(false);
            LastTableIndex = -2;
            // Called directly because the text may already be empty, in which case no signal
            // fires. With the index at -2 it runs in full, disabling the flags and emptying the
            // column list.
            TableComboBoxChange();
            ForceOnAlterCheckBox->setEnabled(false);
        },
        [this] { return LoadDefinition(); });
    UpdateCommandStates();
    return opened;
}

// Reads the log into a local record first, so a failed read leaves LoadedInfo and the controls as
// they were. On success the table is set before the flags and columns, which depend on it.
bool TOracleDesignMaterializedViewLogFrame::LoadDefinition()
{
    Ready = false;
    BeginWait();
    TOracleMaterializedViewLogInfo info;
    if (!LoadOracleMaterializedViewLogInfo(Connection, Schema, GetObjectName(), info)) {
        EndWait();
        Ready = true;
        return false;
    }
    LoadedInfo = info;
    // Reloading the same log finds the same index; without this reset the flags would stay locked
    // from the last load and the column list would not be read again.
    LastTableIndex = -2;
    TableComboBox->setEditText(info.Master);
    // Setting the text already triggers this handler if the text changed, and the call then
    // returns early. It does the work when the text was the same and no signal fired.
    TableComboBoxChange();
    TableComboBox->setEnabled(false);
    SelectOracleChoice(TablespaceComboBox, info.Tablespace);
    TablespaceComboBox->setEnabled(false);
    SelectOracleChoice(LoggingComboBox, info.Logging);
    SelectOracleChoice(CacheComboBox, info.Cache);
    SelectOracleChoice(NewValuesComboBox, info.NewValues);
    // Must follow TableComboBoxChange, which enables these boxes according to the table and would
    // otherwise undo the locks set below.
    const std::pair<QCheckBox *, bool> flags[] = {{ObjectIDCheckBox, info.ObjectID},
                                                  {PrimaryKeyCheckBox, info.PrimaryKey},
                                                  {RowIDCheckBox, info.RowID},
                                                  {SequenceCheckBox, info.Sequence}};
    for (const auto &[box, value] : flags) {
        box->setChecked(value);
        // What the log records already cannot be taken out of it.
        if (box->isEnabled() && value)
            box->setEnabled(false);
    }
    // Empty and 0 both mean no parallel setting: 4 checks the box and shows 4, while 0 leaves it
    // unchecked with an empty field.
    const bool parallel = !info.Parallel.isEmpty() && info.Parallel != QLatin1String("0");
    ParallelCheckBox->setChecked(parallel);
    ParallelEdit->setText(parallel ? info.Parallel : QString());
    ParallelEdit->setEnabled(parallel);
    for (const QString &column : info.FilterColumns)
        for (int i = 0; i < FieldsListBox->count(); ++i) {
            QListWidgetItem *item = FieldsListBox->item(i);
            if (item->text() == column) {
                item->setCheckState(Qt::Checked);
                // Keeps the column visibly checked but fixed, and keeps it out of the columns
                // EditedInfo reports as new.
                item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
            }
        }
    ForceOnAlterCheckBox->setEnabled(true);
    EndWait();
    Ready = true;
    return true;
}

void TOracleDesignMaterializedViewLogFrame::ReloadObject()
{
    // This override has no result to return, so a failed load is reported by an exception.
    if (!LoadDefinition())
        throw EAbort();
}

// ---- save --------------------------------------------------------------------------------------

TOracleMaterializedViewLogInfo
TOracleDesignMaterializedViewLogFrame::EditedInfo(const QString &Name) const
{
    TOracleMaterializedViewLogInfo info;
    info.Owner = Schema;
    info.Name = Name;
    info.ForceOnAlter = ForceOnAlterCheckBox->isChecked();
    info.Master = TableComboBox->currentText().trimmed();
    info.Tablespace = TablespaceComboBox->currentText().trimmed();
    info.Logging = LoggingComboBox->currentText().trimmed();
    info.Cache = CacheComboBox->currentText().trimmed();
    info.NewValues = NewValuesComboBox->currentText().trimmed();
    // Parallel stays empty when the box is unchecked, even if a degree is still in the field.
    if (ParallelCheckBox->isChecked())
        info.Parallel = ParallelEdit->text().trimmed();
    // These flags describe the whole log, including boxes locked because it already records them,
    // unlike FilterColumns, which holds additions only.
    info.ObjectID = ObjectIDCheckBox->isChecked();
    info.PrimaryKey = PrimaryKeyCheckBox->isChecked();
    info.RowID = RowIDCheckBox->isChecked();
    info.Sequence = SequenceCheckBox->isChecked();
    // Only the newly chosen columns: those of an existing log are locked.
    for (int i = 0; i < FieldsListBox->count(); ++i) {
        const QListWidgetItem *item = FieldsListBox->item(i);
        // With SAL locked from the loaded log and COMM newly checked, only COMM is added.
        if (item->checkState() == Qt::Checked && (item->flags() & Qt::ItemIsEnabled))
            info.FilterColumns << item->text();
    }
    return info;
}

QStringList TOracleDesignMaterializedViewLogFrame::GenerateSQL(const QString &Name, bool IsNew,
                                                               bool SaveAs)
{
    const TOracleMaterializedViewLogInfo info = EditedInfo(Name);
    if (IsNew || SaveAs) {
        // The name check needs the server version and a table, so it is skipped when either the
        // connection or the table name is missing.
        if (!info.Master.isEmpty() && Connection)
            CheckOracleMaterializedViewLogName(info.Master, Connection->ServerVersionNumber());
        return GenerateOracleMaterializedViewLogCreateSQL(info);
    }
    // LoadedInfo must still hold the state last read from the server, as the statements come from
    // the difference between the two records.
    return GenerateOracleMaterializedViewLogSQL(info, LoadedInfo);
}

bool TOracleDesignMaterializedViewLogFrame::PromptsForName() const
{
    // The user picks a table, not a log name; GetSavedObjectName works out the name after a save.
    return false;
}

QString TOracleDesignMaterializedViewLogFrame::GetSavedObjectName(const QString &Name)
{
    // An existing log keeps its name, so the catalogue is asked only after a create.
    if (!GetIsNew())
        return Name;
    const QString table = TableComboBox->currentText().trimmed();
    // The name the server gave the log, where the catalogue tells it.
    try {
        TMReadOnlyQuery query(Connection);
        query.OpenSQL("SELECT m.LOG_TABLE\nFROM SYS.ALL_MVIEW_LOGS m\nWHERE m.LOG_OWNER=" +
                      Literal(Schema) + " AND m.MASTER=" + Literal(table));
        // No row gives an empty name, which leads to the same computed fallback as a failed query.
        const QString saved =
            query.Eof() ? QString() : query.FieldByName(QStringLiteral("LOG_TABLE"))->AsString();
        query.Close();
        if (!saved.isEmpty())
            return saved;
    } catch (const std::exception &) {
        // The log exists; without the catalogue the page names it as the server names logs.
    }
    return OracleMaterializedViewLogName(table);
}

bool TOracleDesignMaterializedViewLogFrame::SaveObject(bool IsNew, bool SaveAs)
{
    return RunSaveFlow(IsNew, SaveAs);
}
