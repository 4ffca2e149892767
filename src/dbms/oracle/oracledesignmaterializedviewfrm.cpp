/*
 * Edits an Oracle materialized view on tabbed pages and turns the edits into SQL. Loading copies a
 * description of the view into the controls; saving reads the controls back into a fresh
 * description, which the generators turn into either a full create script or a script of
 * differences. LoadedInfo, the description as last loaded, is the baseline of that comparison, the
 * source for rebuilding a dropped view, and, by its empty Name, the sign of a new object. Ready is
 * off during a load, so filling controls does not count as editing. Change handlers mark the page
 * modified, then recompute which dependent controls are enabled.
 */
#include "dbms/oracle/oracledesignmaterializedviewfrm.h"

#include "controls/MDateTimeEdit.h"
#include "controls/MSynEdit.h"
#include "core/basequery.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "dbms/oracle/oraclegrants.h"
#include "dbms/postgresql/postgresqldesignerparts.h"
#include "platform/exception.h"
#include "resources/uistrings.h"
#include "shell/designer/commentfrm.h"
#include "shell/designer/privilegesfrm.h"
#include "shell/designer/sqlpreviewfrm.h"
#include "shell/designer/syneditfrm.h"
#include "shell/pages/designmaterializedviewpage.h"
#include "shell/pages/pageframes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

// A namespace-scope object, so the pairing of page and frame for Oracle is made during static
// initialization; no function below has to ask for it.
static const TPageFrameRegistration<TDesignMaterializedViewPage, TOracleDesignMaterializedViewFrame>
    Registration(DatabaseKind::Oracle);

namespace
{

using PgDesignerParts::AddPage;
using PgDesignerParts::Check;
using PgDesignerParts::Edit;
using PgDesignerParts::FullLayout;
using PgDesignerParts::Label;

// Given to both the definition editor and the preview frame, so the two keep the same dialect.
constexpr int OracleDialect = 4;
// This text and the next are both list entries and the values the handlers compare against.
// Sharing one constant keeps the enabling rules matched to what the boxes offer.
const QString Prebuilt = QStringLiteral("PREBUILT");
const QString Never = QStringLiteral("NEVER");

// The picker starts out empty rather than at some default date, so a date appears only when the
// user picks one or a load supplies it.
TMDateTimeEdit *DatePicker(QWidget *Parent, const QString &Name)
{
    auto *edit = new TMDateTimeEdit(Parent);
    edit->setObjectName(Name);
    edit->setDisplayFormat(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    edit->setMinimumWidth(180);
    edit->SetEmpty();
    return edit;
}

// An invalid QDateTime stands for "no date". A ticked box with an empty picker gives the same
// result as an unticked box, so a tick alone never puts a date into the description.
QDateTime PickedDate(const QCheckBox *Box, const TMDateTimeEdit *Picker)
{
    return Box->isChecked() && !Picker->IsEmpty() ? Picker->Value() : QDateTime();
}

// The reverse of PickedDate: an invalid value unticks the box and empties the picker, so a date
// left from an earlier load cannot survive a reload. Setting the box may fire its toggled handler,
// which is harmless during a load because Ready is off.
void SetPickedDate(QCheckBox *Box, TMDateTimeEdit *Picker, const QDateTime &Value)
{
    Box->setChecked(Value.isValid());
    if (Value.isValid())
        Picker->SetValue(Value);
    else
        Picker->SetEmpty();
}

} // namespace

// Entry 0 is blank and means "not specified": its text reads back as an empty string.
// SelectOracleChoice relies on that position, so the blank entry must stay first.
QComboBox *OracleChoiceBox(QWidget *Parent, const QString &Name, const QStringList &Items)
{
    auto *box = new QComboBox(Parent);
    box->setObjectName(Name);
    box->addItem(QString());
    box->addItems(Items);
    box->setMinimumWidth(180);
    return box;
}

// A value that is not in the list falls back to the blank entry: findText returns -1 and qMax
// makes it 0. In the logging box, "NOLOGGING" selects index 2, while "nologging" gives -1 and so
// index 0, because the match is case sensitive.
void SelectOracleChoice(QComboBox *Box, const QString &Value)
{
    Box->setCurrentIndex(qMax(0, Box->findText(Value, Qt::MatchExactly | Qt::MatchCaseSensitive)));
}

// Gives each box the same names. Clearing a box also loses its selection, so this has to run
// before a load selects the stored tablespaces. Query is used only in the second branch, which
// also covers a null Connection.
void FillOracleTablespaces(TBaseQuery *Query, TMConnection *Connection,
                           const QList<QComboBox *> &Boxes)
{
    QStringList names;
    // The DBA views list every tablespace; anyone else sees those they may use.
    if (Connection && !Connection->IsDBA()) {
        // A query object of its own, so the caller's Query is left untouched on this path.
        TMReadOnlyQuery query(Connection);
        query.OpenSQL(QStringLiteral(
            "SELECT TABLESPACE_NAME FROM SYS.USER_TABLESPACES\nORDER BY TABLESPACE_NAME"));
        query.FillStringLists({&names}, false, false);
        query.Close();
    } else {
        // The caller's query object is reused here, so a result still open on it is closed before
        // the list is requested.
        Query->Close();
        Query->ListTablespaces();
        names = ListedNames(Query);
    }
    // The blank entry is put back ahead of the names, which keeps the layout OracleChoiceBox set
    // up and lets "not specified" be chosen again.
    for (QComboBox *box : Boxes) {
        box->clear();
        box->addItem(QString());
        box->addItems(names);
    }
}

// Builds the pages in tab order and connects the signals only after all controls exist, since one
// handler may touch controls from several groups. The tablespace lists stay blank here; Open fills
// them once a connection can be asked.
TOracleDesignMaterializedViewFrame::TOracleDesignMaterializedViewFrame(QWidget *AOwner)
    : TDesignObjectFrame(AOwner)
{
    setObjectName(QStringLiteral("TOracleDesignMaterializedViewFrame"));
    SetObjectType(ItemType::MaterializedView);

    DefinitionTab =
        AddPage(PageControl, QStringLiteral("DefinitionTab"), UIStrings::OraDefinitionTab());
    DefinitionFrame = new TSynEditFrame(DefinitionTab);
    DefinitionFrame->setObjectName(QStringLiteral("DefinitionFrame"));
    DefinitionFrame->SetSQLDialect(OracleDialect);
    DefinitionFrame->OnCaretMove = [this](QObject *) { UpdateStatus(); };
    FullLayout(DefinitionTab)->addWidget(DefinitionFrame);

    // ---- Advance
    AdvanceTab = AddPage(PageControl, QStringLiteral("AdvanceTab"), UIStrings::OraAdvanceTab());
    auto *scroll = new QScrollArea(AdvanceTab);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Created without a parent on purpose: setWidget hands ownership to the scroll area, which
    // deletes it.
    auto *advance = new QWidget;
    scroll->setWidget(advance);
    FullLayout(AdvanceTab)->addWidget(scroll);
    auto *advanceLayout = new QVBoxLayout(advance);
    auto *form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    BuildModeLabel =
        Label(advance, QStringLiteral("BuildModeLabel"), UIStrings::OraMViewBuildModeLabel());
    BuildModeComboBox =
        OracleChoiceBox(advance, QStringLiteral("BuildModeComboBox"),
                        {Prebuilt, QStringLiteral("IMMEDIATE"), QStringLiteral("DEFERRED")});
    ReducedPrecisionLabel =
        Label(advance, QStringLiteral("ReducedPrecisionLabel"), UIStrings::OraMViewReducedLabel());
    ReducedPrecisionComboBox = OracleChoiceBox(advance, QStringLiteral("ReducedPrecisionComboBox"),
                                               {QStringLiteral("WITH"), QStringLiteral("WITHOUT")});
    ForUpdateCheckBox =
        Check(advance, QStringLiteral("ForUpdateCheckBox"), UIStrings::OraMViewForUpdate());
    QueryRewriteComboBox = OracleChoiceBox(advance, QStringLiteral("QueryRewriteComboBox"),
                                           {QStringLiteral("DISABLE"), QStringLiteral("ENABLE")});
    TablespaceLabel =
        Label(advance, QStringLiteral("TablespaceLabel"), UIStrings::OraMViewTablespaceLabel());
    TablespaceComboBox = OracleChoiceBox(advance, QStringLiteral("TablespaceComboBox"), {});
    LoggingLabel =
        Label(advance, QStringLiteral("LoggingLabel"), UIStrings::OraMViewLoggingLabel());
    LoggingComboBox = OracleChoiceBox(advance, QStringLiteral("LoggingComboBox"),
                                      {QStringLiteral("LOGGING"), QStringLiteral("NOLOGGING")});
    form->addRow(BuildModeLabel, BuildModeComboBox);
    form->addRow(ReducedPrecisionLabel, ReducedPrecisionComboBox);
    form->addRow(QString(), ForUpdateCheckBox);
    form->addRow(UIStrings::OraMViewQueryRewriteLabel(), QueryRewriteComboBox);
    form->addRow(TablespaceLabel, TablespaceComboBox);
    form->addRow(LoggingLabel, LoggingComboBox);
    advanceLayout->addLayout(form);

    PhysicalGroupBox = new QGroupBox(UIStrings::OraMViewPhysicalGroup(), advance);
    PhysicalGroupBox->setObjectName(QStringLiteral("PhysicalGroupBox"));
    auto *physical = new QFormLayout(PhysicalGroupBox);
    physical->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    PCTFreeLabel =
        Label(PhysicalGroupBox, QStringLiteral("PCTFreeLabel"), UIStrings::OraMViewPCTFreeLabel());
    PCTFreeEdit = Edit(PhysicalGroupBox, QStringLiteral("PCTFreeEdit"));
    PCTUsedLabel =
        Label(PhysicalGroupBox, QStringLiteral("PCTUsedLabel"), UIStrings::OraMViewPCTUsedLabel());
    PCTUsedEdit = Edit(PhysicalGroupBox, QStringLiteral("PCTUsedEdit"));
    InitTransLabel = Label(PhysicalGroupBox, QStringLiteral("InitTransLabel"),
                           UIStrings::OraMViewInitTransLabel());
    InitTransEdit = Edit(PhysicalGroupBox, QStringLiteral("InitTransEdit"));
    physical->addRow(PCTFreeLabel, PCTFreeEdit);
    physical->addRow(PCTUsedLabel, PCTUsedEdit);
    physical->addRow(InitTransLabel, InitTransEdit);
    advanceLayout->addWidget(PhysicalGroupBox);

    auto *storage = new QFormLayout;
    storage->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    CompressLabel =
        Label(advance, QStringLiteral("CompressLabel"), UIStrings::OraMViewCompressLabel());
    CompressComboBox = OracleChoiceBox(advance, QStringLiteral("CompressComboBox"),
                                       {QStringLiteral("COMPRESS"), QStringLiteral("NOCOMPRESS")});
    CacheLabel = Label(advance, QStringLiteral("CacheLabel"), UIStrings::OraMViewCacheLabel());
    CacheComboBox = OracleChoiceBox(advance, QStringLiteral("CacheComboBox"),
                                    {QStringLiteral("CACHE"), QStringLiteral("NOCACHE")});
    ParallelLabel =
        Label(advance, QStringLiteral("ParallelLabel"), UIStrings::OraMViewParallelLabel());
    ParallelComboBox = OracleChoiceBox(advance, QStringLiteral("ParallelComboBox"),
                                       {QStringLiteral("PARALLEL"), QStringLiteral("NOPARALLEL")});
    // The check box doubles as the row's label: it is added in the label column, with the degree
    // edit as its field.
    DegreeCheckBox = Check(advance, QStringLiteral("DegreeCheckBox"), UIStrings::OraMViewDegree());
    DegreeEdit = Edit(advance, QStringLiteral("DegreeEdit"));
    storage->addRow(CompressLabel, CompressComboBox);
    storage->addRow(CacheLabel, CacheComboBox);
    storage->addRow(ParallelLabel, ParallelComboBox);
    storage->addRow(DegreeCheckBox, DegreeEdit);
    advanceLayout->addLayout(storage);

    IndexGroupBox = new QGroupBox(UIStrings::OraMViewIndexGroup(), advance);
    IndexGroupBox->setObjectName(QStringLiteral("IndexGroupBox"));
    auto *index = new QFormLayout(IndexGroupBox);
    index->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    UsingIndexComboBox = OracleChoiceBox(IndexGroupBox, QStringLiteral("UsingIndexComboBox"),
                                         {QStringLiteral("INDEX"), QStringLiteral("NO INDEX")});
    IndexTablespaceLabel = Label(IndexGroupBox, QStringLiteral("IndexTablespaceLabel"),
                                 UIStrings::OraMViewTablespaceLabel());
    IndexTablespaceComboBox =
        OracleChoiceBox(IndexGroupBox, QStringLiteral("IndexTablespaceComboBox"), {});
    IndexInitTransLabel = Label(IndexGroupBox, QStringLiteral("IndexInitTransLabel"),
                                UIStrings::OraMViewInitTransLabel());
    IndexInitTransEdit = Edit(IndexGroupBox, QStringLiteral("IndexInitTransEdit"));
    index->addRow(UIStrings::OraMViewIndexUsingLabel(), UsingIndexComboBox);
    index->addRow(IndexTablespaceLabel, IndexTablespaceComboBox);
    index->addRow(IndexInitTransLabel, IndexInitTransEdit);
    advanceLayout->addWidget(IndexGroupBox);
    advanceLayout->addStretch(1);

    // ---- Refresh
    RefreshTab =
        AddPage(PageControl, QStringLiteral("RefreshTab"), UIStrings::OraMViewRefreshTab());
    auto *refreshLayout = new QVBoxLayout(RefreshTab);
    auto *refresh = new QGridLayout;
    RefreshModeComboBox =
        OracleChoiceBox(RefreshTab, QStringLiteral("RefreshModeComboBox"),
                        {QStringLiteral("DEMAND"), QStringLiteral("COMMIT"), Never});
    RefreshMethodLabel = Label(RefreshTab, QStringLiteral("RefreshMethodLabel"),
                               UIStrings::OraMViewRefreshMethodLabel());
    RefreshMethodComboBox = OracleChoiceBox(
        RefreshTab, QStringLiteral("RefreshMethodComboBox"),
        {QStringLiteral("FAST"), QStringLiteral("COMPLETE"), QStringLiteral("FORCE")});
    RefreshStartWithCheckBox = Check(RefreshTab, QStringLiteral("RefreshStartWithCheckBox"),
                                     UIStrings::OraMViewStartWithLabel());
    RefreshStartWithDateTimePicker =
        DatePicker(RefreshTab, QStringLiteral("RefreshStartWithDateTimePicker"));
    RefreshNextCheckBox =
        Check(RefreshTab, QStringLiteral("RefreshNextCheckBox"), UIStrings::OraMViewNextLabel());
    RefreshNextDateTimePicker = DatePicker(RefreshTab, QStringLiteral("RefreshNextDateTimePicker"));
    RefreshIntervalLabel = Label(RefreshTab, QStringLiteral("RefreshIntervalLabel"),
                                 UIStrings::OraMViewIntervalLabel());
    RefreshIntervalEdit = Edit(RefreshTab, QStringLiteral("RefreshIntervalEdit"));
    RefreshWithLabel = Label(RefreshTab, QStringLiteral("RefreshWithLabel"),
                             UIStrings::OraMViewRefreshWithLabel());
    RefreshWithComboBox = OracleChoiceBox(RefreshTab, QStringLiteral("RefreshWithComboBox"),
                                          {QStringLiteral("PRIMARY KEY"), QStringLiteral("ROWID")});
    RefreshConstraintsLabel = Label(RefreshTab, QStringLiteral("RefreshConstraintsLabel"),
                                    UIStrings::OraMViewConstraintsLabel());
    RefreshConstraintsComboBox =
        OracleChoiceBox(RefreshTab, QStringLiteral("RefreshConstraintsComboBox"),
                        {QStringLiteral("ENFORCED"), QStringLiteral("TRUSTED")});
    // The row counter advances on the second widget of each pair, so a label and its field share a
    // row: mode is row 0, method 1, start date 2, next date 3, interval 4, and so on. A new pair
    // must keep the increment on its second call.
    int row = 0;
    refresh->addWidget(new QLabel(UIStrings::OraMViewRefreshModeLabel(), RefreshTab), row, 0);
    refresh->addWidget(RefreshModeComboBox, row++, 1);
    refresh->addWidget(RefreshMethodLabel, row, 0);
    refresh->addWidget(RefreshMethodComboBox, row++, 1);
    refresh->addWidget(RefreshStartWithCheckBox, row, 0);
    refresh->addWidget(RefreshStartWithDateTimePicker, row++, 1);
    refresh->addWidget(RefreshNextCheckBox, row, 0);
    refresh->addWidget(RefreshNextDateTimePicker, row++, 1);
    refresh->addWidget(RefreshIntervalLabel, row, 0);
    refresh->addWidget(RefreshIntervalEdit, row++, 1);
    refresh->addWidget(RefreshWithLabel, row, 0);
    refresh->addWidget(RefreshWithComboBox, row++, 1);
    refresh->addWidget(RefreshConstraintsLabel, row, 0);
    refresh->addWidget(RefreshConstraintsComboBox, row++, 1);
    // Column 2 holds no widget; it takes the spare width so the labels and fields stay together on
    // the left.
    refresh->setColumnStretch(2, 1);
    refreshLayout->addLayout(refresh);
    RollbackGroupBox = new QGroupBox(UIStrings::OraMViewRollbackSegmentGroup(), RefreshTab);
    RollbackGroupBox->setObjectName(QStringLiteral("RollbackGroupBox"));
    auto *rollback = new QFormLayout(RollbackGroupBox);
    rollback->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    RefreshRollbackSegmentTypeComboBox =
        OracleChoiceBox(RollbackGroupBox, QStringLiteral("RefreshRollbackSegmentTypeComboBox"),
                        {QStringLiteral("MASTER"), QStringLiteral("LOCAL")});
    RefreshRollbackSegmentNameLabel =
        Label(RollbackGroupBox, QStringLiteral("RefreshRollbackSegmentNameLabel"),
              UIStrings::OraMViewRollbackNameLabel());
    RefreshRollbackSegmentNameEdit =
        Edit(RollbackGroupBox, QStringLiteral("RefreshRollbackSegmentNameEdit"));
    RefreshRollbackSegmentNameEdit->setMinimumWidth(180);
    RefreshDefaultRollbackCheckBox =
        Check(RollbackGroupBox, QStringLiteral("RefreshDefaultRollbackCheckBox"),
              UIStrings::OraMViewUsingDefault());
    rollback->addRow(UIStrings::OraMViewRollbackTypeLabel(), RefreshRollbackSegmentTypeComboBox);
    rollback->addRow(RefreshRollbackSegmentNameLabel, RefreshRollbackSegmentNameEdit);
    rollback->addRow(QString(), RefreshDefaultRollbackCheckBox);
    refreshLayout->addWidget(RollbackGroupBox);
    refreshLayout->addStretch(1);

    // ---- Comment, Security, SQL Preview
    ComFrm = AddCommentPage(PageControl, CommentTab, UIStrings::OraCommentTab());

    SecurityTab = AddPage(PageControl, QStringLiteral("SecurityTab"), UIStrings::OraSecurityTab());
    MVPrivilegesFrame = new TPrivilegesFrame(SecurityTab);
    MVPrivilegesFrame->setObjectName(QStringLiteral("MVPrivilegesFrame"));
    // Each pair is the translated caption followed by the Oracle privilege keyword. The keyword
    // must stay untranslated.
    MVPrivilegesFrame->SetPrivilegeItems(
        {{UIStrings::OraPrivilegeSelect(), QStringLiteral("SELECT")},
         {UIStrings::OraPrivilegeAlter(), QStringLiteral("ALTER")},
         {UIStrings::OraPrivilegeDelete(), QStringLiteral("DELETE")},
         {UIStrings::OraPrivilegeInsert(), QStringLiteral("INSERT")},
         {UIStrings::OraPrivilegeReferences(), QStringLiteral("REFERENCES")},
         {UIStrings::OraPrivilegeUpdate(), QStringLiteral("UPDATE")},
         {UIStrings::OraPrivilegeIndex(), QStringLiteral("INDEX")},
         {UIStrings::OraPrivilegeOnCommitRefresh(), QStringLiteral("ON COMMIT REFRESH")},
         {UIStrings::OraPrivilegeQueryRewrite(), QStringLiteral("QUERY REWRITE")},
         {UIStrings::OraPrivilegeDebug(), QStringLiteral("DEBUG")},
         {UIStrings::OraPrivilegeFlashback(), QStringLiteral("FLASHBACK")}});
    // Goes through SynEditChange and not straight to SetModified, so privileges filled in by a
    // load are held back by Ready like other controls.
    MVPrivilegesFrame->OnPrivilegesChange = [this](TPrivilegesFrame *) { SynEditChange(); };
    FullLayout(SecurityTab)->addWidget(MVPrivilegesFrame);

    SQLPreviewTab =
        AddPage(PageControl, QStringLiteral("SQLPreviewTab"), UIStrings::OraSQLPreviewTab());
    PreviewFrame = CreatePreviewFrame(SQLPreviewTab, QStringLiteral("PreviewFrame"), OracleDialect);
    PreviewFrame->OnCaretMove = [this](QObject *) { UpdateStatus(); };
    FullLayout(SQLPreviewTab)->addWidget(PreviewFrame);

    // ---- handlers
    const auto change = [this] { SynEditChange(); };
    connect(DefinitionFrame->SynEdit, &QsciScintilla::textChanged, this, change);
    // These boxes have no other control depending on them, so marking the page modified is enough.
    // The build mode, parallel, index and refresh mode boxes get handlers of their own further
    // down because they switch other controls.
    for (QComboBox *box :
         {ReducedPrecisionComboBox, QueryRewriteComboBox, TablespaceComboBox, LoggingComboBox,
          CompressComboBox, CacheComboBox, IndexTablespaceComboBox, RefreshMethodComboBox,
          RefreshWithComboBox, RefreshConstraintsComboBox, RefreshRollbackSegmentTypeComboBox})
        connect(box, &QComboBox::currentIndexChanged, this, change);
    // Numeric fields: besides reporting changes, they send their key presses through eventFilter.
    // The filter acts on key presses only, so text set by code does not pass through it.
    for (QLineEdit *edit :
         {PCTFreeEdit, PCTUsedEdit, InitTransEdit, IndexInitTransEdit, DegreeEdit}) {
        connect(edit, &QLineEdit::textChanged, this, change);
        edit->installEventFilter(this);
    }
    for (QLineEdit *edit : {RefreshIntervalEdit, RefreshRollbackSegmentNameEdit})
        connect(edit, &QLineEdit::textChanged, this, change);
    connect(ForUpdateCheckBox, &QCheckBox::toggled, this, change);
    for (TMDateTimeEdit *picker : {RefreshStartWithDateTimePicker, RefreshNextDateTimePicker})
        connect(picker, &QDateTimeEdit::dateTimeChanged, this, change);
    // The picker's enabled state must follow the tick at once, and a ticked next date also turns
    // the interval edit off, hence EnableDates in addition to the change mark.
    for (QCheckBox *box : {RefreshStartWithCheckBox, RefreshNextCheckBox})
        connect(box, &QCheckBox::toggled, this, [this] {
            EnableDates();
            SynEditChange();
        });
    connect(ComFrm->CommentEdit, &QPlainTextEdit::textChanged, this, change);
    connect(BuildModeComboBox, &QComboBox::currentIndexChanged, this,
            [this] { BuildModeComboBoxChange(); });
    connect(ParallelComboBox, &QComboBox::currentIndexChanged, this,
            [this] { ParallelComboBoxChange(); });
    connect(DegreeCheckBox, &QCheckBox::toggled, this, [this] { DegreeCheckBoxChange(); });
    connect(UsingIndexComboBox, &QComboBox::currentIndexChanged, this,
            [this] { UsingIndexComboBoxChange(); });
    connect(RefreshModeComboBox, &QComboBox::currentIndexChanged, this,
            [this] { RefreshModeComboBoxChange(); });
    connect(RefreshDefaultRollbackCheckBox, &QCheckBox::toggled, this,
            [this] { RefreshDefaultRollbackCheckBoxChange(); });
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { PageControlPageChanged(); });
    // Sets the starting enabled state by running the rules once, as no signal has fired yet. With
    // blank choices the degree controls go off, the refresh controls stay on, and both date
    // pickers are off because their boxes are unticked. The build mode and index rules wait for
    // Open, since they depend on LoadedInfo.
    ParallelComboBoxChange();
    RefreshModeComboBoxChange();

    // Created last: UpdateCommandStates takes a null timer as the sign that construction is not
    // finished, so the call that follows is the first one from here that gets through.
    IdleTimer = CreateIdleTimer(this, [this] { IdleTimerTimer(); });
    UpdateCommandStates();
}

// The timer's callback reads the editor and the buttons, so it is stopped before the base classes
// begin to tear the widgets down.
TOracleDesignMaterializedViewFrame::~TOracleDesignMaterializedViewFrame()
{
    IdleTimer->stop();
}

// ---- state -------------------------------------------------------------------------------------

void TOracleDesignMaterializedViewFrame::SetModified(bool Value)
{
    // The privileges frame holds a modified flag of its own, and GetModified reports true if
    // either is set. Resetting only the base flag after a save or load would leave the page
    // looking modified.
    TDesignObjectFrame::SetModified(Value);
    // Passed on only once Ready is set, so a call made during a load leaves the privileges frame's
    // flag as it is.
    if (Ready && MVPrivilegesFrame)
        MVPrivilegesFrame->SetModified(Value);
}

// Has to look at both flags: this one may be clear while the privileges frame still reports an
// edit.
bool TOracleDesignMaterializedViewFrame::GetModified() const
{
    return TDesignObjectFrame::GetModified() ||
           (MVPrivilegesFrame && MVPrivilegesFrame->GetModified());
}

// Only the definition and preview pages have an editor with a caret to show; on the other tabs the
// base class's status stands.
void TOracleDesignMaterializedViewFrame::UpdateStatus()
{
    TDesignObjectFrame::UpdateStatus();
    if (PageControl->currentWidget() == DefinitionTab)
        ShowCaretPosition(DefinitionFrame->SynEdit);
    else if (PageControl->currentWidget() == SQLPreviewTab)
        ShowCaretPosition(PreviewFrame->SynEdit);
}

void TOracleDesignMaterializedViewFrame::ShowContextHelp()
{
    if (PageControl->currentWidget() == DefinitionTab)
        DefinitionFrame->ShowKeywordHelp(GetObjectType(), GetDatabaseKind());
    else if (PageControl->currentWidget() == SQLPreviewTab)
        PreviewFrame->ShowKeywordHelp(GetObjectType(), GetDatabaseKind());
}

void TOracleDesignMaterializedViewFrame::UpdateCommandStates()
{
    // Also reached while the frame is being built.
    if (!IdleTimer)
        return;
    // Saving needs a query as well as a change, and saving under another name needs an existing
    // object but no change. The idle timer repeats this check, so handlers need not update the
    // buttons themselves.
    const bool query = !QueryText().isEmpty();
    SaveBtn->defaultAction()->setEnabled(GetModified() && query);
    SaveAsBtn->defaultAction()->setEnabled(!GetIsNew() && query);
}

void TOracleDesignMaterializedViewFrame::IdleTimerTimer()
{
    UpdateCommandStates();
}

// The status comes after the preview refresh, so the caret position shown belongs to the text now
// in the preview.
void TOracleDesignMaterializedViewFrame::PageControlPageChanged()
{
    PgDesignerParts::RefreshPreviewWhenShown(*this, SQLPreviewTab, PreviewFrame);
    UpdateStatus();
}

// The common gate for edits: LoadDefinition switches Ready off while it fills the controls, and
// without this test opening a view would mark it modified straight away.
void TOracleDesignMaterializedViewFrame::SynEditChange()
{
    if (Ready)
        SetModified(true);
}

// ---- enabling rules ----------------------------------------------------------------------------

void TOracleDesignMaterializedViewFrame::BuildModeComboBoxChange()
{
    SynEditChange();
    const bool prebuilt = BuildModeComboBox->currentText() == Prebuilt;
    // A new view on a prebuilt table takes over that table's storage, so the storage controls are
    // off. For a loaded view they stay on, since these settings can still be altered. New with
    // PREBUILT gives false; new with IMMEDIATE, or loaded with PREBUILT, gives true. The
    // tablespace does not follow this rule and is off for PREBUILT either way.
    const bool storage = !prebuilt || !LoadedInfo.Name.isEmpty();
    ReducedPrecisionLabel->setEnabled(prebuilt);
    ReducedPrecisionComboBox->setEnabled(prebuilt);
    TablespaceLabel->setEnabled(!prebuilt);
    TablespaceComboBox->setEnabled(!prebuilt);
    for (QWidget *control : std::initializer_list<QWidget *>{
             LoggingLabel, LoggingComboBox, PhysicalGroupBox, PCTFreeLabel, PCTFreeEdit,
             PCTUsedLabel, PCTUsedEdit, InitTransLabel, InitTransEdit, CompressLabel,
             CompressComboBox, CacheLabel, CacheComboBox, ParallelLabel, ParallelComboBox})
        control->setEnabled(storage);
    // Must follow the loop, because the parallel rule reads the enabled state of ParallelComboBox
    // that the loop has just set.
    ParallelComboBoxChange();
}

void TOracleDesignMaterializedViewFrame::ParallelComboBoxChange()
{
    SynEditChange();
    // First link of a chain: the combo box decides the degree check box, which decides the degree
    // edit. For a new PREBUILT view the combo box is off, so both others go off too, whatever
    // PARALLEL choice or tick they still hold.
    DegreeCheckBox->setEnabled(ParallelComboBox->isEnabled() &&
                               ParallelComboBox->currentText() == QLatin1String("PARALLEL"));
    DegreeCheckBoxChange();
}

void TOracleDesignMaterializedViewFrame::DegreeCheckBoxChange()
{
    SynEditChange();
    DegreeEdit->setEnabled(DegreeCheckBox->isEnabled() && DegreeCheckBox->isChecked());
}

void TOracleDesignMaterializedViewFrame::UsingIndexComboBoxChange()
{
    SynEditChange();
    // Only INDEX opens the index settings; a blank choice and NO INDEX both close them. The
    // tablespace also needs a new object, so changing this box on a loaded view cannot re-enable
    // what LoadDefinition has locked.
    const bool index = UsingIndexComboBox->currentText() == QLatin1String("INDEX");
    const bool isNew = LoadedInfo.Name.isEmpty();
    IndexTablespaceLabel->setEnabled(index && isNew);
    IndexTablespaceComboBox->setEnabled(index && isNew);
    IndexInitTransLabel->setEnabled(index);
    IndexInitTransEdit->setEnabled(index);
}

void TOracleDesignMaterializedViewFrame::RefreshModeComboBoxChange()
{
    SynEditChange();
    // Only NEVER turns refreshing off. A blank mode counts as refreshed, so method, dates and the
    // rest can be set without choosing a mode.
    const bool refreshed = RefreshModeComboBox->currentText() != Never;
    for (QWidget *control : std::initializer_list<QWidget *>{
             RefreshMethodLabel, RefreshMethodComboBox, RefreshStartWithCheckBox,
             RefreshNextCheckBox, RefreshIntervalLabel, RefreshIntervalEdit, RefreshWithLabel,
             RefreshWithComboBox, RollbackGroupBox, RefreshRollbackSegmentTypeComboBox,
             RefreshDefaultRollbackCheckBox, RefreshConstraintsLabel, RefreshConstraintsComboBox})
        control->setEnabled(refreshed);
    // Both calls read the enabled state of check boxes set in the loop, so they come after it.
    // EnableDates also corrects the interval edit, which the loop switched on regardless of a
    // ticked next date.
    EnableDates();
    RefreshDefaultRollbackCheckBoxChange();
}

void TOracleDesignMaterializedViewFrame::RefreshDefaultRollbackCheckBoxChange()
{
    SynEditChange();
    // A segment name makes sense only when refreshing is on and the default segment is not used.
    // The enabled test carries over the NEVER rule, which has disabled this check box by then.
    const bool named =
        RefreshDefaultRollbackCheckBox->isEnabled() && !RefreshDefaultRollbackCheckBox->isChecked();
    RefreshRollbackSegmentNameLabel->setEnabled(named);
    RefreshRollbackSegmentNameEdit->setEnabled(named);
}

void TOracleDesignMaterializedViewFrame::EnableDates()
{
    // Works from state that the refresh mode rule has already set. RefreshIntervalLabel serves as
    // the record of whether refreshing is on, because the edit's own state is the result being
    // computed. With mode DEMAND and the next date ticked, its picker is on and the interval off;
    // unticking swaps them; with NEVER both are off.
    RefreshStartWithDateTimePicker->setEnabled(RefreshStartWithCheckBox->isEnabled() &&
                                               RefreshStartWithCheckBox->isChecked());
    RefreshNextDateTimePicker->setEnabled(RefreshNextCheckBox->isEnabled() &&
                                          RefreshNextCheckBox->isChecked());
    // A checked date takes the place of the stored schedule.
    RefreshIntervalEdit->setEnabled(RefreshIntervalLabel->isEnabled() &&
                                    !RefreshNextCheckBox->isChecked());
}

bool TOracleDesignMaterializedViewFrame::PCTFreeEditKeyPress(QKeyEvent *Key)
{
    // Serves all five numeric edits despite its name. A true result means the key is to be
    // dropped.
    return PgDesignerParts::NumberKeyDropped(Key, false);
}

bool TOracleDesignMaterializedViewFrame::eventFilter(QObject *Watched, QEvent *Event)
{
    // The event type is tested first, which is what makes the cast to QKeyEvent valid. Returning
    // true from an event filter stops the key before the edit sees it; other events and widgets go
    // to the base class.
    if (Event->type() == QEvent::KeyPress &&
        (Watched == PCTFreeEdit || Watched == PCTUsedEdit || Watched == InitTransEdit ||
         Watched == IndexInitTransEdit || Watched == DegreeEdit))
        return PCTFreeEditKeyPress(static_cast<QKeyEvent *>(Event));
    return TDesignObjectFrame::eventFilter(Watched, Event);
}

// ---- open and load -----------------------------------------------------------------------------

bool TOracleDesignMaterializedViewFrame::Open()
{
    if (!TDesignObjectFrame::Open())
        return false;
    // Hands over three steps: filling the lists, preparing a new object, and loading an existing
    // one. The lists have to be there before a load, because a value missing from a box would
    // select the blank entry.
    const bool opened = OpenObject(
        [this] {
            TBaseQuery *query = GetBaseQuery();
            if (!query)
                throw Exception(UIStrings::NoConnectionToSave());
            FillOracleTablespaces(query, Connection, {TablespaceComboBox, IndexTablespaceComboBox});
            FillOracleGrantees(query, MVPrivilegesFrame,
                               Connection ? Connection->CurrentSchema() : QString());
        },
        [this] {
            // Cleared before the rules run, because the build mode and index rules read
            // LoadedInfo.Name to tell a new object from a loaded one.
            ClearOracleMaterializedViewInfo(LoadedInfo);
            RefreshModeComboBoxChange();
            BuildModeComboBoxChange();
            UsingIndexComboBoxChange();
        },
        [this] { return LoadDefinition(); });
    UpdateCommandStates();
    return opened;
}

bool TOracleDesignMaterializedViewFrame::LoadDefinition()
{
    // Ready stays off until the last control is set, and both ways out switch it back on; left
    // off, later edits would go unnoticed. The wait state is likewise ended on both paths.
    Ready = false;
    BeginWait();
    // Loaded into a local first, so a failed load leaves LoadedInfo and the controls as they were.
    TOracleMaterializedViewInfo info;
    if (!LoadOracleMaterializedViewInfo(Connection, Schema, GetObjectName(), info)) {
        EndWait();
        Ready = true;
        return false;
    }
    // Assigned before the controls are filled, since the rules called below check its Name and
    // must already see an existing view.
    LoadedInfo = info;
    DefinitionFrame->SynEdit->setText(info.Query);
    SelectOracleChoice(BuildModeComboBox, info.BuildMode);
    // Called explicitly because the signal fires only when the index changes. On a reload with the
    // same mode it would stay silent, and the enabled states would not be recomputed.
    BuildModeComboBoxChange();
    SelectOracleChoice(ReducedPrecisionComboBox, info.ReducedPrecision);
    ForUpdateCheckBox->setChecked(info.ForUpdate);
    SelectOracleChoice(QueryRewriteComboBox, info.QueryRewrite);
    SelectOracleChoice(TablespaceComboBox, info.Tablespace);
    SelectOracleChoice(LoggingComboBox, info.Logging);
    PCTFreeEdit->setText(info.PCTFree);
    PCTUsedEdit->setText(info.PCTUsed);
    InitTransEdit->setText(info.InitTrans);
    SelectOracleChoice(CompressComboBox, info.Compress);
    SelectOracleChoice(CacheComboBox, info.Cache);
    SelectOracleChoice(ParallelComboBox, info.Parallel);
    ParallelComboBoxChange();
    // Only a degree above 1 counts as set: "8" ticks the box and shows 8, while "1" leaves the box
    // unticked and the edit blank. EditedInfo drops a degree of 1 in the same way, so loading and
    // saving agree.
    const bool degree = TextToInt(info.Degree) > 1;
    DegreeCheckBox->setChecked(degree);
    DegreeEdit->setText(degree ? info.Degree : QString());
    DegreeCheckBoxChange();
    SelectOracleChoice(UsingIndexComboBox, info.Index.Using);
    UsingIndexComboBoxChange();
    SelectOracleChoice(IndexTablespaceComboBox, info.Index.Tablespace);
    IndexInitTransEdit->setText(info.Index.InitTrans);
    const TOracleMaterializedViewRefreshInfo &r = info.Refresh;
    SelectOracleChoice(RefreshModeComboBox, r.Mode);
    RefreshModeComboBoxChange();
    SelectOracleChoice(RefreshMethodComboBox, r.Method);
    SetPickedDate(RefreshStartWithCheckBox, RefreshStartWithDateTimePicker, r.StartWith);
    SetPickedDate(RefreshNextCheckBox, RefreshNextDateTimePicker, r.Next);
    RefreshIntervalEdit->setText(r.Interval);
    SelectOracleChoice(RefreshWithComboBox, r.With);
    SelectOracleChoice(RefreshConstraintsComboBox, r.Constraints);
    SelectOracleChoice(RefreshRollbackSegmentTypeComboBox, r.RollbackSegmentType);
    RefreshRollbackSegmentNameEdit->setText(r.RollbackSegmentName);
    RefreshDefaultRollbackCheckBox->setChecked(r.UseDefaultRollbackSegment);
    // Run a second time because the date and default segment boxes have been set since the first
    // call. A box whose tick did not change sent no signal, so its dependents are settled here.
    RefreshModeComboBoxChange();
    ComFrm->CommentEdit->setPlainText(info.Comment);
    MVPrivilegesFrame->SetUsersPrivileges(info.Privileges);
    // What only a re-create could change.
    for (QWidget *control : std::initializer_list<QWidget *>{
             BuildModeLabel, BuildModeComboBox, ReducedPrecisionLabel, ReducedPrecisionComboBox,
             ForUpdateCheckBox, TablespaceLabel, TablespaceComboBox, IndexTablespaceLabel,
             IndexTablespaceComboBox})
        control->setEnabled(false);
    EndWait();
    // Set only after the controls are filled and locked. The lock above has to come after the
    // rules, since BuildModeComboBoxChange enables the tablespace box for any mode but PREBUILT;
    // with the mode box itself off, the user cannot trigger that rule again.
    Ready = true;
    return true;
}

// Turns a failed load into an EAbort, so the caller does not go on as if the reload had worked.
void TOracleDesignMaterializedViewFrame::ReloadObject()
{
    // The load has shown its error.
    if (!LoadDefinition())
        throw EAbort();
}

// ---- save --------------------------------------------------------------------------------------

QString TOracleDesignMaterializedViewFrame::QueryText() const
{
    // The button states, the edited description and the check after a failed save all use this one
    // form of the query, so they agree on whether it is empty or changed.
    return TrimLeadingBlankLines(DefinitionFrame->SynEdit->text());
}

TOracleMaterializedViewInfo
TOracleDesignMaterializedViewFrame::EditedInfo(const QString &Name) const
{
    // Built from the controls alone, leaving LoadedInfo untouched as the baseline. Name is a
    // parameter so that a save under another name can describe the copy. Disabled controls are
    // read as well: disabling one does not clear its value.
    TOracleMaterializedViewInfo info;
    info.Owner = Schema;
    info.Name = Name;
    // The blank entry comes back as an empty string, the form in which "not specified" reaches the
    // generators.
    const auto text = [](const QComboBox *Box) { return Box->currentText().trimmed(); };
    info.BuildMode = text(BuildModeComboBox);
    info.ReducedPrecision = text(ReducedPrecisionComboBox);
    info.ForUpdate = ForUpdateCheckBox->isChecked();
    info.QueryRewrite = text(QueryRewriteComboBox);
    info.Tablespace = text(TablespaceComboBox);
    info.Logging = text(LoggingComboBox);
    info.PCTFree = PCTFreeEdit->text().trimmed();
    info.PCTUsed = PCTUsedEdit->text().trimmed();
    info.InitTrans = InitTransEdit->text().trimmed();
    info.Compress = text(CompressComboBox);
    info.Cache = text(CacheComboBox);
    info.Parallel = text(ParallelComboBox);
    // A degree of 1 is none; what is not a number is left for the generator to refuse.
    if (DegreeCheckBox->isChecked()) {
        static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
        const QString degree = DegreeEdit->text().trimmed();
        // For digits the value must be at least 2; for anything else it must merely not be empty.
        // So "4" is kept, "1" and "0" are dropped, "abc" is passed on to be refused, and an empty
        // edit leaves the degree unset.
        if (!digits.match(degree).hasMatch() ? !degree.isEmpty() : TextToInt(degree) >= 2)
            info.Degree = degree;
    }
    info.Index.Using = text(UsingIndexComboBox);
    info.Index.Tablespace = text(IndexTablespaceComboBox);
    info.Index.InitTrans = IndexInitTransEdit->text().trimmed();
    TOracleMaterializedViewRefreshInfo &r = info.Refresh;
    r.Mode = text(RefreshModeComboBox);
    r.Method = text(RefreshMethodComboBox);
    r.StartWith = PickedDate(RefreshStartWithCheckBox, RefreshStartWithDateTimePicker);
    r.Next = PickedDate(RefreshNextCheckBox, RefreshNextDateTimePicker);
    // Can be filled together with r.Next: ticking the next date disables the interval edit but
    // keeps its text.
    r.Interval = RefreshIntervalEdit->text().trimmed();
    r.With = text(RefreshWithComboBox);
    r.Constraints = text(RefreshConstraintsComboBox);
    r.RollbackSegmentType = text(RefreshRollbackSegmentTypeComboBox);
    r.RollbackSegmentName = RefreshRollbackSegmentNameEdit->text().trimmed();
    r.UseDefaultRollbackSegment = RefreshDefaultRollbackCheckBox->isChecked();
    info.Query = QueryText();
    info.Comment = TrimLeadingBlankLines(ComFrm->CommentEdit->toPlainText());
    info.Privileges = MVPrivilegesFrame->GetUsersPrivileges();
    return info;
}

QStringList TOracleDesignMaterializedViewFrame::GenerateSQL(const QString &Name, bool IsNew,
                                                            bool SaveAs)
{
    // A new object or a copy gets a complete create script from the controls alone. Otherwise the
    // generator also receives LoadedInfo and works out what has changed.
    const TOracleMaterializedViewInfo info = EditedInfo(Name);
    if (IsNew || SaveAs)
        return GenerateOracleMaterializedViewCreateSQL(info);
    return GenerateOracleMaterializedViewSQL(info, LoadedInfo);
}

bool TOracleDesignMaterializedViewFrame::SaveObject(bool IsNew, bool SaveAs)
{
    return RunSaveFlow(IsNew, SaveAs);
}

// A changed query is what makes the save drop and re-create the view, so with the same query there
// is nothing to restore. Executed must be exactly 1: at 0 the drop did not go through, and at 2 or
// more a statement after it did. New objects and copies had no earlier view to lose.
bool TOracleDesignMaterializedViewFrame::RestoreAfterFailedSave(bool IsNew, bool SaveAs,
                                                                int Executed)
{
    // Only the DROP ran: the view is gone and its create failed.
    if (IsNew || SaveAs || Executed != 1 || !Connection || LoadedInfo.Name.isEmpty() ||
        EditedInfo(GetObjectName()).Query == LoadedInfo.Query)
        return false;
    // Built from LoadedInfo and not from the controls, so the view comes back as it was loaded,
    // while the user's edits stay on the page for another attempt.
    QStringList script = GenerateOracleMaterializedViewCreateSQL(LoadedInfo);
    Connection->ExecuteScript(script.join(u'\n'), GetScriptDelimiter());
    return true;
}
