/*
 * Builds the tabbed editor for an Oracle tablespace, fills it from the database and turns the
 * edited controls back into SQL. LoadDefinition keeps what it read in LoadedInfo and copies it to
 * the controls; EditedInfo gathers the controls into a structure of the same type, and GenerateSQL
 * either scripts a creation from it or compares it with LoadedInfo. The Ready flag ties the
 * handlers together: while it is false, control changes come from code and do not mark the object
 * modified. Autoextend settings have no grid column; they live in a TOracleDataFileData attached
 * to the name cell of the file's row, and the properties group shows the selected one.
 */
#include "dbms/oracle/oracledesigntablespacefrm.h"

#include "controls/MStringGrid.h"
#include "controls/MSynEdit.h"
#include "core/helpers.h"
#include "dbms/postgresql/postgresqldesignerparts.h"
#include "platform/dataset/field.h"
#include "platform/exception.h"
#include "resources/uistrings.h"
#include "shell/designer/sqlpreviewfrm.h"
#include "shell/mainimages.h"
#include "shell/pages/designtablespacepage.h"
#include "shell/pages/pageframes.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <QVBoxLayout>

// A static object, so its constructor runs at program start-up and links the tablespace design
// page to this frame for Oracle connections. No other code here refers to it.
static const TPageFrameRegistration<TDesignTablespacePage, TOracleDesignTablespaceFrame>
    Registration(DatabaseKind::Oracle);

namespace
{
using PgDesignerParts::AddPage;
using PgDesignerParts::Check;
using PgDesignerParts::Combo;
using PgDesignerParts::Edit;
using PgDesignerParts::FullLayout;
using PgDesignerParts::Label;

constexpr int OracleDialect = 4;
// These three words are both the items of the type box and the values that
// TablespaceTypeComboBoxChange compares with, so the type text read from the database has to use
// the same spelling to select an item and show the right rows.
const QString Permanent = QStringLiteral("PERMANENT");
const QString Temporary = QStringLiteral("TEMPORARY");
const QString Undo = QStringLiteral("UNDO");

// One captioned line of a tab: hiding it leaves no gap in the column.
QWidget *Row(QVBoxLayout *Column, const QString &Name, QLabel *Caption, QWidget *Control,
             QWidget *After = nullptr)
{
    // The row is created on the widget that owns the column's layout. Adding the caption and
    // control to the row's own layout makes them children of the row, whatever parent they were
    // created with, so hiding the row hides them together.
    auto *row = new QWidget(Column->parentWidget());
    row->setObjectName(Name);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    // A null caption is accepted and simply leaves the control at the left edge. The common
    // minimum width lines the controls up under each other.
    if (Caption) {
        Caption->setMinimumWidth(140);
        line->addWidget(Caption);
    }
    Control->setMinimumWidth(200);
    line->addWidget(Control);
    if (After)
        line->addWidget(After);
    // The stretch takes the spare width, so the controls stay at the left instead of spreading
    // over the tab.
    line->addStretch(1);
    Column->addWidget(row);
    return row;
}

QVBoxLayout *Column(QWidget *Page)
{
    auto *column = new QVBoxLayout(Page);
    // Top alignment keeps the remaining rows together when the tablespace type hides some of them.
    column->setAlignment(Qt::AlignTop);
    return column;
}

// The text of a box, trimmed.
QString Text(const QComboBox *Box)
{
    // Works for fixed lists and editable boxes alike. The blank first item reads as an empty
    // string, which is how an unset option reaches EditedInfo.
    return Box->currentText().trimmed();
}

QString Text(const QLineEdit *Edit)
{
    return Edit->text().trimmed();
}

// An editable box takes any text, including sizes missing from its list, while a fixed list can
// only have one of its items picked. Either path can fire the box's change signal, so callers that
// are loading clear Ready first.
void SetText(QComboBox *Box, const QString &Value)
{
    if (Box->isEditable())
        Box->setEditText(Value);
    else
        PgDesignerParts::PickItem(Box, Value);
}
} // namespace

// Returns a new object that the caller must take over. The three autoextend fields are copied one
// by one after Assign; another field of this kind needs its own line here, or a clone would lose
// it.
TOracleDataFileData *TOracleDataFileData::Clone() const
{
    auto *copy = new TOracleDataFileData;
    copy->Assign(this);
    copy->AutoExtend = AutoExtend;
    copy->NextSize = NextSize;
    copy->MaxSize = MaxSize;
    return copy;
}

TOracleDesignTablespaceFrame::TOracleDesignTablespaceFrame(QWidget *AOwner)
    : TDesignObjectFrame(AOwner)
{
    setObjectName(QStringLiteral("TOracleDesignTablespaceFrame"));
    SetObjectType(ItemType::Tablespace);
    // Prepended to the option lists so that their first choice is blank, meaning the option is not
    // specified. The tablespace type box goes without it, since the rest of the frame depends on
    // one of the three types being chosen.
    const QStringList emptyFirst{QString()};

    // General: type, file type, the files and the selected file's properties.
    GeneralTab = AddPage(PageControl, QStringLiteral("GeneralTab"), UIStrings::OraTsGeneralTab());
    QVBoxLayout *general = Column(GeneralTab);
    TablespaceTypeLabel =
        Label(GeneralTab, QStringLiteral("TablespaceTypeLabel"), UIStrings::OraTsTypeLabel());
    TablespaceTypeComboBox = Combo(GeneralTab, QStringLiteral("TablespaceTypeComboBox"), false,
                                   {Permanent, Temporary, Undo});
    Row(general, QStringLiteral("TablespaceTypeRow"), TablespaceTypeLabel, TablespaceTypeComboBox);
    DataFileTypeLabel =
        Label(GeneralTab, QStringLiteral("DataFileTypeLabel"), UIStrings::OraTsDataFileTypeLabel());
    DataFileTypeComboBox =
        Combo(GeneralTab, QStringLiteral("DataFileTypeComboBox"), false,
              emptyFirst + QStringList{QStringLiteral("BIGFILE"), QStringLiteral("SMALLFILE")});
    Row(general, QStringLiteral("DataFileTypeRow"), DataFileTypeLabel, DataFileTypeComboBox);

    TMToolBar *filesBar = CreateDesignToolBar(GeneralTab, QStringLiteral("DataFilesToolBar"));
    AddFileBtn = AddDesignToolButton(filesBar, QStringLiteral("AddFileBtn"),
                                     UIStrings::OraTsAddFile(), MainImages::NewObject);
    DeleteFileBtn = AddDesignToolButton(filesBar, QStringLiteral("DeleteFileBtn"),
                                        UIStrings::OraTsDeleteFile(), MainImages::Delete);
    connect(AddFileBtn->defaultAction(), &QAction::triggered, this, [this] { AddFileBtnClick(); });
    connect(DeleteFileBtn->defaultAction(), &QAction::triggered, this,
            [this] { DeleteFileBtnClick(); });
    general->addWidget(filesBar);

    DataFilesGrid = new TMStringGrid(GeneralTab);
    DataFilesGrid->setObjectName(QStringLiteral("DataFilesGrid"));
    // The single fixed row holds the headings, so files start at row FixedRows(), and a RowCount
    // of 1 means the list is empty. The handlers below test rows against these limits before using
    // them.
    DataFilesGrid->SetFixedRows(1);
    DataFilesGrid->SetFixedCols(1);
    DataFilesGrid->SetColCount(4);
    DataFilesGrid->SetRowCount(1);
    // Columns() counts the data columns from 0, whereas SetColWidths and ColumnFromGridColumn take
    // grid columns, where 0 is the narrow fixed one. The file name is therefore Columns(0) here
    // but fcName in the width calls.
    DataFilesGrid->Columns(0)->SetTitle(UIStrings::OraTsFileNameColumn());
    DataFilesGrid->Columns(1)->SetTitle(UIStrings::OraTsFileSizeColumn());
    DataFilesGrid->Columns(2)->SetTitle(UIStrings::OraTsReuseColumn());
    // The checkbox state is stored as cell text, "1" for checked and "0" for unchecked.
    // LoadDefinition and AddFileBtnClick write these values and EditedInfo compares with "1".
    DataFilesGrid->ColumnFromGridColumn(fcReuse)->ButtonStyle = cbsCheckboxColumn;
    DataFilesGrid->SetOptions(TGridOptions(goVertLine | goHorzLine | goColSizing | goEditing |
                                           goTabs | goSmoothScroll | goRowSelect));
    DataFilesGrid->SetColWidths(0, 24);
    DataFilesGrid->SetColWidths(fcName, 384);
    DataFilesGrid->SetColWidths(fcSize, 160);
    DataFilesGrid->SetColWidths(fcReuse, 60);
    DataFilesGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    DataFilePopupMenu = new QMenu(DataFilesGrid);
    DataFilePopupMenu->setObjectName(QStringLiteral("DataFilePopupMenu"));
    ResetDataFileMenu = DataFilePopupMenu->addAction(UIStrings::OraTsResetFile());
    ResetDataFileMenu->setObjectName(QStringLiteral("ResetDataFileMenu"));
    connect(ResetDataFileMenu, &QAction::triggered, this, [this] { ResetDataFileMenuClick(); });
    connect(DataFilesGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &Position) { DataFilesGridContextPopup(Position); });
    // Moving to another row must reload the properties group; otherwise its boxes would still show
    // the previous file while their handlers write to the newly selected one.
    DataFilesGrid->OnRowSelectChanged = [this](QObject *, int OldRow, int NewRow) {
        DataFilesGridRowSelectChanged(OldRow, NewRow);
    };
    general->addWidget(DataFilesGrid, 1);

    // These controls edit the data object of the selected row, not a grid cell. The grid's
    // itemChanged signal does not cover them, so their own handlers have to mark the change.
    FilePropertiesGroupBox = new QGroupBox(UIStrings::OraTsFilePropertiesGroup(), GeneralTab);
    FilePropertiesGroupBox->setObjectName(QStringLiteral("FilePropertiesGroupBox"));
    auto *properties = new QVBoxLayout(FilePropertiesGroupBox);
    FileAutoExtendLabel = Label(FilePropertiesGroupBox, QStringLiteral("FileAutoExtendLabel"),
                                UIStrings::OraTsAutoExtendLabel());
    FileAutoExtendComboBox =
        Combo(FilePropertiesGroupBox, QStringLiteral("FileAutoExtendComboBox"), false,
              emptyFirst + QStringList{QStringLiteral("ON"), QStringLiteral("OFF")});
    Row(properties, QStringLiteral("FileAutoExtendRow"), FileAutoExtendLabel,
        FileAutoExtendComboBox);
    FileNextSizeLabel = Label(FilePropertiesGroupBox, QStringLiteral("FileNextSizeLabel"),
                              UIStrings::OraTsNextSizeLabel());
    FileNextSizeEdit = Edit(FilePropertiesGroupBox, QStringLiteral("FileNextSizeEdit"));
    Row(properties, QStringLiteral("FileNextSizeRow"), FileNextSizeLabel, FileNextSizeEdit);
    FileMaxSizeLabel = Label(FilePropertiesGroupBox, QStringLiteral("FileMaxSizeLabel"),
                             UIStrings::OraTsMaxSizeLabel());
    // Editable, because the limit may be either the word UNLIMITED or a typed size.
    FileMaxSizeComboBox = Combo(FilePropertiesGroupBox, QStringLiteral("FileMaxSizeComboBox"), true,
                                emptyFirst + QStringList{QStringLiteral("UNLIMITED")});
    Row(properties, QStringLiteral("FileMaxSizeRow"), FileMaxSizeLabel, FileMaxSizeComboBox);
    general->addWidget(FilePropertiesGroupBox);

    // Storage: block size, extent management, minimum extent, segments, default storage.
    StorageTab = AddPage(PageControl, QStringLiteral("StorageTab"), UIStrings::OraTsStorageTab());
    QVBoxLayout *storage = Column(StorageTab);
    BlockSizeLabel =
        Label(StorageTab, QStringLiteral("BlockSizeLabel"), UIStrings::OraTsBlockSizeLabel());
    BlockSizeComboBox = Combo(StorageTab, QStringLiteral("BlockSizeComboBox"), true,
                              emptyFirst + QStringList{"2048", "4096", "8192", "16384", "32768"});
    BlockSizeUnitLabel =
        Label(StorageTab, QStringLiteral("BlockSizeUnitLabel"), UIStrings::OraTsBlockSizeUnit());
    // The row is kept in a field because TablespaceTypeComboBoxChange shows and hides it. Rows
    // that stay visible within their group, such as ExtentModeRow, are not stored.
    BlockSizeRow = Row(storage, QStringLiteral("BlockSizeRow"), BlockSizeLabel, BlockSizeComboBox,
                       BlockSizeUnitLabel);

    ExtentManagementGroupBox = new QGroupBox(UIStrings::OraTsExtentManagementGroup(), StorageTab);
    ExtentManagementGroupBox->setObjectName(QStringLiteral("ExtentManagementGroupBox"));
    auto *extent = new QVBoxLayout(ExtentManagementGroupBox);
    ExtentModeLabel = Label(ExtentManagementGroupBox, QStringLiteral("ExtentModeLabel"),
                            UIStrings::OraTsModeLabel());
    ExtentModeComboBox =
        Combo(ExtentManagementGroupBox, QStringLiteral("ExtentModeComboBox"), false,
              emptyFirst + QStringList{QStringLiteral("LOCAL"), QStringLiteral("DICTIONARY")});
    Row(extent, QStringLiteral("ExtentModeRow"), ExtentModeLabel, ExtentModeComboBox);
    LocalExtentLabel = Label(ExtentManagementGroupBox, QStringLiteral("LocalExtentLabel"),
                             UIStrings::OraTsLocalExtentLabel());
    LocalExtentComboBox =
        Combo(ExtentManagementGroupBox, QStringLiteral("LocalExtentComboBox"), false,
              emptyFirst + QStringList{QStringLiteral("AUTOALLOCATE"), QStringLiteral("UNIFORM")});
    Row(extent, QStringLiteral("LocalExtentRow"), LocalExtentLabel, LocalExtentComboBox);
    UniformSizeLabel = Label(ExtentManagementGroupBox, QStringLiteral("UniformSizeLabel"),
                             UIStrings::OraTsUniformSizeLabel());
    UniformSizeEdit = Edit(ExtentManagementGroupBox, QStringLiteral("UniformSizeEdit"));
    Row(extent, QStringLiteral("UniformSizeRow"), UniformSizeLabel, UniformSizeEdit);
    storage->addWidget(ExtentManagementGroupBox);

    MinExtentSizeLabel = Label(StorageTab, QStringLiteral("MinExtentSizeLabel"),
                               UIStrings::OraTsMinimumExtentLabel());
    MinExtentSizeEdit = Edit(StorageTab, QStringLiteral("MinExtentSizeEdit"));
    // Placed outside the extent management group on purpose: the group remains visible for each
    // tablespace type, while this row is shown for permanent ones only.
    MinExtentSizeRow =
        Row(storage, QStringLiteral("MinExtentSizeRow"), MinExtentSizeLabel, MinExtentSizeEdit);
    SegmentManagementLabel = Label(StorageTab, QStringLiteral("SegmentManagementLabel"),
                                   UIStrings::OraTsSegmentManagementLabel());
    SegmentManagementComboBox =
        Combo(StorageTab, QStringLiteral("SegmentManagementComboBox"), false,
              emptyFirst + QStringList{QStringLiteral("AUTO"), QStringLiteral("MANUAL")});
    SegmentManagementRow = Row(storage, QStringLiteral("SegmentManagementRow"),
                               SegmentManagementLabel, SegmentManagementComboBox);

    StorageGroupBox = new QGroupBox(UIStrings::OraTsStorageGroup(), StorageTab);
    StorageGroupBox->setObjectName(QStringLiteral("StorageGroupBox"));
    auto *defaults = new QVBoxLayout(StorageGroupBox);
    TableCompressionComboBox =
        Combo(StorageGroupBox, QStringLiteral("TableCompressionComboBox"), false,
              emptyFirst + QStringList{QStringLiteral("COMPRESS"), QStringLiteral("NOCOMPRESS")});
    Row(defaults, QStringLiteral("TableCompressionRow"),
        Label(StorageGroupBox, QStringLiteral("TableCompressionLabel"),
              UIStrings::OraTsTableCompressionLabel()),
        TableCompressionComboBox);
    // Control is a reference to the member pointer, so the call both creates the edit and stores
    // it in the frame. Object names are derived from Name: "StorageNextSizeEdit" also gives
    // "StorageNextSizeEditRow" and "StorageNextSizeEditLabel".
    const auto storageEdit = [&](QLineEdit *&Control, const char *Name, const QString &Caption) {
        Control = Edit(StorageGroupBox, QString::fromLatin1(Name));
        Row(defaults, QString::fromLatin1(Name) + QStringLiteral("Row"),
            Label(StorageGroupBox, QString::fromLatin1(Name) + QStringLiteral("Label"), Caption),
            Control);
    };
    storageEdit(StorageInitialSizeEdit, "StorageInitialSizeEdit",
                UIStrings::OraTsInitialSizeLabel());
    storageEdit(StorageNextSizeEdit, "StorageNextSizeEdit", UIStrings::OraTsStorageNextLabel());
    storageEdit(StorageMinExtentsEdit, "StorageMinExtentsEdit", UIStrings::OraTsMinExtentsLabel());
    StorageMaxExtentsComboBox = Combo(StorageGroupBox, QStringLiteral("StorageMaxExtentsComboBox"),
                                      true, emptyFirst + QStringList{QStringLiteral("UNLIMITED")});
    Row(defaults, QStringLiteral("StorageMaxExtentsRow"),
        Label(StorageGroupBox, QStringLiteral("StorageMaxExtentsLabel"),
              UIStrings::OraTsMaxExtentsLabel()),
        StorageMaxExtentsComboBox);
    storageEdit(StoragePctIncreaseEdit, "StoragePctIncreaseEdit",
                UIStrings::OraTsPctIncreaseLabel());
    storage->addWidget(StorageGroupBox);

    // Advance: flashback, logging, offline, retention, group.
    AdvanceTab = AddPage(PageControl, QStringLiteral("AdvanceTab"), UIStrings::OraTsAdvanceTab());
    QVBoxLayout *advance = Column(AdvanceTab);
    FlashbackComboBox =
        Combo(AdvanceTab, QStringLiteral("FlashbackComboBox"), false,
              emptyFirst + QStringList{QStringLiteral("ON"), QStringLiteral("OFF")});
    FlashbackRow =
        Row(advance, QStringLiteral("FlashbackRow"),
            Label(AdvanceTab, QStringLiteral("FlashbackLabel"), UIStrings::OraTsFlashbackLabel()),
            FlashbackComboBox);
    LoggingComboBox =
        Combo(AdvanceTab, QStringLiteral("LoggingComboBox"), false,
              emptyFirst + QStringList{QStringLiteral("LOGGING"), QStringLiteral("NOLOGGING")});
    LoggingRow =
        Row(advance, QStringLiteral("LoggingRow"),
            Label(AdvanceTab, QStringLiteral("LoggingLabel"), UIStrings::OraTsLoggingLabel()),
            LoggingComboBox);
    ForceLoggingCheckBox =
        Check(AdvanceTab, QStringLiteral("ForceLoggingCheckBox"), UIStrings::OraTsForceLogging());
    advance->addWidget(ForceLoggingCheckBox);
    OfflineCheckBox =
        Check(AdvanceTab, QStringLiteral("OfflineCheckBox"), UIStrings::OraTsOffline());
    advance->addWidget(OfflineCheckBox);
    RetentionComboBox =
        Combo(AdvanceTab, QStringLiteral("RetentionComboBox"), false,
              emptyFirst + QStringList{QStringLiteral("GUARANTEE"), QStringLiteral("NOGUARANTEE")});
    RetentionRow =
        Row(advance, QStringLiteral("RetentionRow"),
            Label(AdvanceTab, QStringLiteral("RetentionLabel"), UIStrings::OraTsRetentionLabel()),
            RetentionComboBox);
    TablespaceGroupEdit = Edit(AdvanceTab, QStringLiteral("TablespaceGroupEdit"));
    TablespaceGroupRow =
        Row(advance, QStringLiteral("TablespaceGroupRow"),
            Label(AdvanceTab, QStringLiteral("TablespaceGroupLabel"), UIStrings::OraTsGroupLabel()),
            TablespaceGroupEdit);

    SQLPreviewTab =
        AddPage(PageControl, QStringLiteral("SQLPreviewTab"), UIStrings::OraSQLPreviewTab());
    PreviewFrame = CreatePreviewFrame(SQLPreviewTab, QStringLiteral("PreviewFrame"), OracleDialect);
    // Caret moves in the preview refresh the status line, where UpdateStatus shows the position
    // while the preview tab is open.
    PreviewFrame->OnCaretMove = [this](QObject *) { UpdateStatus(); };
    FullLayout(SQLPreviewTab)->addWidget(PreviewFrame);

    // Handlers.
    connect(TablespaceTypeComboBox, &QComboBox::currentIndexChanged, this,
            [this] { TablespaceTypeComboBoxChange(); });
    connect(DataFileTypeComboBox, &QComboBox::currentIndexChanged, this,
            [this] { DataFileTypeComboBoxChange(); });
    connect(FileAutoExtendComboBox, &QComboBox::currentIndexChanged, this,
            [this] { FileAutoExtendComboBoxChange(); });
    // textEdited fires for typing only, not for setText, so showing another file's properties does
    // not reach this handler. The maximum size box has no such distinction: editTextChanged also
    // follows setEditText, and there the Ready test does the filtering.
    connect(FileNextSizeEdit, &QLineEdit::textEdited, this, [this] { FileNextSizeEditChange(); });
    connect(FileMaxSizeComboBox, &QComboBox::editTextChanged, this,
            [this] { FileMaxSizeComboBoxChange(); });
    connect(ExtentModeComboBox, &QComboBox::currentIndexChanged, this,
            [this] { ExtentModeComboBoxChange(); });
    connect(LocalExtentComboBox, &QComboBox::currentIndexChanged, this,
            [this] { LocalExtentComboBoxChange(); });
    // From here on, controls that influence no other control share BlockSizeComboBoxChange, which
    // does nothing but mark the object modified. A new plain option can be added to the matching
    // list; one that enables or hides others needs its own handler.
    for (QComboBox *box : {BlockSizeComboBox, StorageMaxExtentsComboBox})
        connect(box, &QComboBox::editTextChanged, this, [this] { BlockSizeComboBoxChange(); });
    for (QComboBox *box : {SegmentManagementComboBox, TableCompressionComboBox, FlashbackComboBox,
                           LoggingComboBox, RetentionComboBox})
        connect(box, &QComboBox::currentIndexChanged, this, [this] { BlockSizeComboBoxChange(); });
    for (QLineEdit *edit :
         {UniformSizeEdit, MinExtentSizeEdit, StorageInitialSizeEdit, StorageNextSizeEdit,
          StorageMinExtentsEdit, StoragePctIncreaseEdit, TablespaceGroupEdit})
        connect(edit, &QLineEdit::textChanged, this, [this] { BlockSizeComboBoxChange(); });
    for (QCheckBox *box : {ForceLoggingCheckBox, OfflineCheckBox})
        connect(box, &QCheckBox::toggled, this, [this] { BlockSizeComboBoxChange(); });
    // Covers edits made directly in the cells, such as name, size and the reuse checkbox. Filling
    // the rows in LoadDefinition emits the same signal, which is why Ready is tested.
    connect(DataFilesGrid, &QTableWidget::itemChanged, this, [this] {
        if (Ready)
            SetModified(true);
    });
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { PageControlPageChanged(); });

    // The boxes already hold their initial choice and will not signal it again, so the handlers
    // are called once by hand to bring visible rows and enabled controls into line with it.
    TablespaceTypeComboBoxChange();
    ExtentModeComboBoxChange();
    // Created near the end because a tick runs UpdateCommandStates, which uses the buttons and the
    // grid. That method also returns early while the timer is null, so the call below has an
    // effect only after this line.
    IdleTimer = CreateIdleTimer(this, [this] { IdleTimerTimer(); });
    UpdateCommandStates();
}

TOracleDesignTablespaceFrame::~TOracleDesignTablespaceFrame()
{
    // Stopped before the members go away, so that no tick can run UpdateCommandStates on a frame
    // that is partly destroyed.
    IdleTimer->stop();
}

// ---- state -------------------------------------------------------------------------------------

void TOracleDesignTablespaceFrame::SetModified(bool Value)
{
    // The base flag is set in either case, but the grid follows only while Ready is true. During
    // loading the grid keeps its own state, and LoadDefinition resets it explicitly once the rows
    // are filled.
    TDesignObjectFrame::SetModified(Value);
    // Not modified: the rows as they are become what Reset Data File returns to.
    if (Ready && DataFilesGrid)
        DataFilesGrid->SetModified(Value);
}

// The grid keeps a flag of its own, so either one is enough to report unsaved changes. A grid that
// does not exist yet counts as unmodified.
bool TOracleDesignTablespaceFrame::GetModified() const
{
    return TDesignObjectFrame::GetModified() || (DataFilesGrid && DataFilesGrid->GetModified());
}

void TOracleDesignTablespaceFrame::UpdateStatus()
{
    TDesignObjectFrame::UpdateStatus();
    if (PageControl->currentWidget() == SQLPreviewTab)
        ShowCaretPosition(PreviewFrame->SynEdit);
}

// Runs on each timer tick rather than from the individual handlers, so the buttons catch up with
// any change of selection or file type shortly afterwards.
void TOracleDesignTablespaceFrame::UpdateCommandStates()
{
    if (!IdleTimer)
        return;
    PgDesignerParts::EnableSaveCommands(*this);
    // An Oracle bigfile tablespace consists of a single data file, so choosing BIGFILE disables
    // adding and deleting alike. SMALLFILE and the blank choice allow both, with deletion also
    // needing a selected data row.
    const bool canAdd = Text(DataFileTypeComboBox) != QLatin1String("BIGFILE");
    AddFileBtn->defaultAction()->setEnabled(canAdd);
    DeleteFileBtn->defaultAction()->setEnabled(canAdd && DataFilesGrid->IsDataRowSelected());
}

void TOracleDesignTablespaceFrame::IdleTimerTimer()
{
    UpdateCommandStates();
}

void TOracleDesignTablespaceFrame::BlockSizeComboBoxChange()
{
    if (Ready)
        SetModified(true);
}

void TOracleDesignTablespaceFrame::DataFileTypeComboBoxChange()
{
    if (Ready)
        SetModified(true);
    // Refreshes the properties group for the current row. The first argument is the old row, which
    // the method ignores, so -1 serves as a placeholder here and in the other direct calls.
    DataFilesGridRowSelectChanged(-1, DataFilesGrid->Row());
}

// Shows the options that belong to the chosen type: PERMANENT brings up block size, segments,
// default storage, logging, flashback and offline, TEMPORARY the tablespace group, and UNDO the
// retention. Hidden controls keep their values and EditedInfo still reads them, so switching the
// type back and forth loses nothing, but the collected info can hold values of another type.
void TOracleDesignTablespaceFrame::TablespaceTypeComboBoxChange()
{
    if (Ready)
        SetModified(true);
    const QString type = Text(TablespaceTypeComboBox);
    const bool permanent = type == Permanent;
    for (QWidget *control : {BlockSizeRow, MinExtentSizeRow, SegmentManagementRow,
                             static_cast<QWidget *>(StorageGroupBox), LoggingRow,
                             static_cast<QWidget *>(ForceLoggingCheckBox), FlashbackRow,
                             static_cast<QWidget *>(OfflineCheckBox)})
        control->setVisible(permanent);
    ExtentManagementGroupBox->setVisible(true);
    TablespaceGroupRow->setVisible(type == Temporary);
    RetentionRow->setVisible(type == Undo);
    // Only a new tablespace gets a block size.
    for (QWidget *control :
         {static_cast<QWidget *>(BlockSizeLabel), static_cast<QWidget *>(BlockSizeComboBox),
          static_cast<QWidget *>(BlockSizeUnitLabel)})
        control->setEnabled(GetIsNew());
}

// Derives the enabled state from both extent boxes. For a new tablespace, LOCAL with UNIFORM
// enables the allocation box and the uniform size; LOCAL with AUTOALLOCATE enables the allocation
// box alone; DICTIONARY enables only the minimum extent. With a blank mode all of them are
// disabled.
void TOracleDesignTablespaceFrame::EnableExtentControls()
{
    const bool local = Text(ExtentModeComboBox) == QLatin1String("LOCAL");
    const bool uniform = local && Text(LocalExtentComboBox) == QLatin1String("UNIFORM");
    const bool dictionary = Text(ExtentModeComboBox) == QLatin1String("DICTIONARY");
    // An existing tablespace keeps its extent management.
    const bool editable = GetIsNew();
    LocalExtentLabel->setEnabled(local && editable);
    LocalExtentComboBox->setEnabled(local && editable);
    UniformSizeLabel->setEnabled(uniform && editable);
    UniformSizeEdit->setEnabled(uniform && editable);
    // Not tied to editable, unlike the controls above: the minimum extent of an existing
    // dictionary-managed tablespace can still be changed.
    MinExtentSizeLabel->setEnabled(dictionary);
    MinExtentSizeEdit->setEnabled(dictionary);
}

// The enabled states are updated before Ready is tested, so they also follow values set while
// loading; only the modified mark is held back.
void TOracleDesignTablespaceFrame::ExtentModeComboBoxChange()
{
    EnableExtentControls();
    if (Ready)
        SetModified(true);
}

void TOracleDesignTablespaceFrame::LocalExtentComboBoxChange()
{
    EnableExtentControls();
    if (Ready)
        SetModified(true);
}

// Returns null when no data row is current and when the name cell carries no TOracleDataFileData,
// so callers must check the result. The pointer refers to the object attached to the cell and is
// not the caller's to delete.
TOracleDataFileData *TOracleDesignTablespaceFrame::SelectedFileData() const
{
    const int row = DataFilesGrid->Row();
    if (row < DataFilesGrid->FixedRows() || row >= DataFilesGrid->RowCount())
        return nullptr;
    return dynamic_cast<TOracleDataFileData *>(DataFilesGrid->GetCellData(fcName, row));
}

// Copies one file's settings into the boxes, or blanks them when Data is null. Ready is lowered
// meanwhile because the change handlers write to the selected row's data and would otherwise store
// half-filled values and mark the object modified.
void TOracleDesignTablespaceFrame::ShowFileProperties(const TOracleDataFileData *Data)
{
    const bool wasReady = Ready;
    Ready = false;
    SetText(FileAutoExtendComboBox, Data ? Data->AutoExtend : QString());
    FileNextSizeEdit->setText(Data ? Data->NextSize : QString());
    FileMaxSizeComboBox->setEditText(Data ? Data->MaxSize : QString());
    // Restores the earlier value instead of setting true, so a call made while Ready was already
    // false does not switch the handlers on too soon.
    Ready = wasReady;
}

void TOracleDesignTablespaceFrame::DataFilesGridRowSelectChanged(int, int NewRow)
{
    // Rows come and go while a definition is loading, before their data objects are attached.
    // LoadDefinition calls this method itself after it has set Ready again.
    if (!Ready)
        return;
    // Small-file tablespaces too: their files take autoextend changes through ALTER DATABASE.
    TOracleDataFileData *data = nullptr;
    // Uses the row passed in, not the grid's current row. The heading row, -1 and rows past the
    // end leave data null, which blanks and disables the group.
    if (NewRow >= DataFilesGrid->FixedRows() && NewRow < DataFilesGrid->RowCount())
        data = dynamic_cast<TOracleDataFileData *>(DataFilesGrid->GetCellData(fcName, NewRow));
    ShowFileProperties(data);
    FileAutoExtendLabel->setEnabled(data);
    FileAutoExtendComboBox->setEnabled(data);
    // Next size and maximum size matter only with autoextend on, so OFF, a blank value and a
    // missing file all disable them. The test reads the stored value, not the box.
    const bool on = data && data->AutoExtend == QLatin1String("ON");
    for (QWidget *control :
         {static_cast<QWidget *>(FileNextSizeLabel), static_cast<QWidget *>(FileNextSizeEdit),
          static_cast<QWidget *>(FileMaxSizeLabel), static_cast<QWidget *>(FileMaxSizeComboBox)})
        control->setEnabled(on);
}

void TOracleDesignTablespaceFrame::FileAutoExtendComboBoxChange()
{
    TOracleDataFileData *data = SelectedFileData();
    if (!data)
        return;
    // Guards only the write to the data object. The enabling below also runs when
    // ShowFileProperties sets the box. Choosing OFF disables the two sizes without clearing them,
    // so they return if ON is chosen again.
    if (Ready) {
        SetModified(true);
        data->AutoExtend = Text(FileAutoExtendComboBox);
    }
    const bool on = Text(FileAutoExtendComboBox) == QLatin1String("ON");
    for (QWidget *control :
         {static_cast<QWidget *>(FileNextSizeLabel), static_cast<QWidget *>(FileNextSizeEdit),
          static_cast<QWidget *>(FileMaxSizeLabel), static_cast<QWidget *>(FileMaxSizeComboBox)})
        control->setEnabled(on);
}

void TOracleDesignTablespaceFrame::FileNextSizeEditChange()
{
    TOracleDataFileData *data = SelectedFileData();
    // Both conditions are needed: without a data object there is nowhere to store the text, and
    // while Ready is false the text was put there by code.
    if (!data || !Ready)
        return;
    SetModified(true);
    data->NextSize = Text(FileNextSizeEdit);
}

void TOracleDesignTablespaceFrame::FileMaxSizeComboBoxChange()
{
    TOracleDataFileData *data = SelectedFileData();
    if (!data || !Ready)
        return;
    SetModified(true);
    data->MaxSize = Text(FileMaxSizeComboBox);
}

void TOracleDesignTablespaceFrame::AddFileBtnClick()
{
    // The old row count is the index of the new row. With the heading and two files RowCount() is
    // 3, so the count becomes 4 and the new file gets row 3.
    const int row = DataFilesGrid->RowCount();
    DataFilesGrid->SetRowCount(row + 1);
    DataFilesGrid->SetCells(fcReuse, row, QStringLiteral("0"));
    // Attached before the row is selected, so that the selection handler finds a data object. It
    // is created without a name, which marks the row as a file that was not loaded from the
    // database.
    DataFilesGrid->SetCellData(fcName, row, new TOracleDataFileData);
    DataFilesGrid->SetRow(row);
    if (Ready)
        SetModified(true);
    DataFilesGridRowSelectChanged(-1, row);
}

void TOracleDesignTablespaceFrame::DeleteFileBtnClick()
{
    const int row = DataFilesGrid->Row();
    if (row < DataFilesGrid->FixedRows() || row >= DataFilesGrid->RowCount())
        return;
    const auto *data = dynamic_cast<TOracleDataFileData *>(DataFilesGrid->GetCellData(fcName, row));
    // Prefers the name the file was loaded with, so the question names the file known to the
    // database even if the cell has been edited. A newly added file has no loaded name and shows
    // its cell text. The string is taken before the row, with its data, is deleted.
    const QString name =
        data && !data->Name.isEmpty() ? data->Name : DataFilesGrid->Cells(fcName, row);
    if (QMessageBox::question(window(), UIStrings::Confirm(),
                              UIStrings::OraTsConfirmDeleteFile(name),
                              QMessageBox::Yes | QMessageBox::No) == QMessageBox::No)
        return;
    DataFilesGrid->DeleteRow(row);
    if (Ready)
        SetModified(true);
    // Another row, or none, is current after the deletion, so the properties group is reloaded
    // from whatever the grid now reports.
    DataFilesGridRowSelectChanged(-1, DataFilesGrid->Row());
}

void TOracleDesignTablespaceFrame::ResetDataFileMenuClick()
{
    const int row = DataFilesGrid->Row();
    if (row < DataFilesGrid->FixedRows())
        return;
    // Goes back to the row as it was when the grid was last marked unmodified. The properties
    // group is then refreshed, since its boxes may still show the discarded settings.
    DataFilesGrid->ResetRow(row);
    DataFilesGridRowSelectChanged(-1, row);
}

void TOracleDesignTablespaceFrame::DataFilesGridContextPopup(const QPoint &Position)
{
    if (DataFilesGrid->Row() < DataFilesGrid->FixedRows())
        return;
    // For a scrolling view such as this table, Qt reports the menu position in viewport
    // coordinates, so the viewport does the mapping. Mapping from the grid itself would shift the
    // menu by the size of the headers.
    DataFilePopupMenu->popup(DataFilesGrid->viewport()->mapToGlobal(Position));
}

void TOracleDesignTablespaceFrame::PageControlPageChanged()
{
    // The preview is brought up to date when its tab is opened, so edits on the other tabs need
    // not regenerate the SQL each time.
    PgDesignerParts::RefreshPreviewWhenShown(*this, SQLPreviewTab, PreviewFrame);
    UpdateStatus();
}

void TOracleDesignTablespaceFrame::ShowContextHelp()
{
    if (PageControl->currentWidget() == SQLPreviewTab)
        PreviewFrame->ShowKeywordHelp(GetObjectType(), GetDatabaseKind());
}

// ---- open and load -----------------------------------------------------------------------------

bool TOracleDesignTablespaceFrame::Open()
{
    // The base class has to open first; if it fails, no controls are filled and the failure is
    // passed on.
    if (!TDesignObjectFrame::Open())
        return false;
    const bool opened = OpenObject([] {},
                                   [this] {
                                       // Empties the comparison base and applies the type and
                                       // extent rules again. The constructor's first pass ran
                                       // before the frame was opened, and both methods depend on
                                       // GetIsNew().
                                       ClearOracleTablespaceInfo(LoadedInfo);
                                       TablespaceTypeComboBoxChange();
                                       EnableExtentControls();
                                   },
                                   [this] { return LoadDefinition(); });
    UpdateCommandStates();
    return opened;
}

// Reads the definition and fills the controls with Ready lowered. Both ways out raise Ready again
// and pair BeginWait with EndWait; a new early return has to do the same, or the handlers would
// stay silent and the wait state would remain.
bool TOracleDesignTablespaceFrame::LoadDefinition()
{
    Ready = false;
    BeginWait();
    // Loaded into a local variable, so a failed load leaves LoadedInfo and the controls as they
    // were.
    TOracleTablespaceInfo info;
    if (!LoadOracleTablespaceInfo(Connection, GetObjectName(), info)) {
        EndWait();
        Ready = true;
        return false;
    }
    LoadedInfo = info;
    SetText(TablespaceTypeComboBox, info.TablespaceType);
    // Called directly because a combo box does not signal when the picked item is already current,
    // for example PERMANENT on a fresh frame.
    TablespaceTypeComboBoxChange();
    SetText(DataFileTypeComboBox, info.DataFileType);
    DataFilesGrid->ClearRows();
    // The heading row is added to the number of files: three files give four rows, with file i in
    // row 1 + i. A tablespace without files leaves the heading alone.
    DataFilesGrid->SetRowCount(DataFilesGrid->FixedRows() + int(info.DataFiles.size()));
    for (int i = 0; i < info.DataFiles.size(); ++i) {
        const TOracleDataFileInfo &file = info.DataFiles[i];
        const int row = DataFilesGrid->FixedRows() + i;
        // The name passed here stays with the row as the loaded name, while the cell text may be
        // edited. EditedInfo reports the two separately, which makes a renamed file recognisable.
        auto *data = new TOracleDataFileData(file.FileName);
        data->AutoExtend = file.AutoExtend;
        data->NextSize = file.NextSize;
        data->MaxSize = file.MaxSize;
        DataFilesGrid->SetCells(fcName, row, file.FileName);
        DataFilesGrid->SetCellData(fcName, row, data);
        DataFilesGrid->SetCells(fcSize, row, file.FileSize);
        DataFilesGrid->SetCells(fcReuse, row,
                                file.Reuse ? QStringLiteral("1") : QStringLiteral("0"));
    }
    BlockSizeComboBox->setEditText(info.BlockSize);
    SetText(LoggingComboBox, info.Logging);
    ForceLoggingCheckBox->setChecked(info.ForceLogging);
    TablespaceGroupEdit->setText(info.TablespaceGroup);
    SetText(RetentionComboBox, info.Retention);
    SetText(ExtentModeComboBox, info.ExtentManagement.ExtentMode);
    SetText(LocalExtentComboBox, info.ExtentManagement.AllocationType);
    UniformSizeEdit->setText(info.ExtentManagement.UniformSize);
    MinExtentSizeEdit->setText(info.MinimumExtent);
    SetText(TableCompressionComboBox, info.TableCompression);
    StorageInitialSizeEdit->setText(info.DefaultStorage.InitialSize);
    StorageNextSizeEdit->setText(info.DefaultStorage.NextSize);
    StorageMinExtentsEdit->setText(info.DefaultStorage.MinExtents);
    StorageMaxExtentsComboBox->setEditText(info.DefaultStorage.MaxExtents);
    StoragePctIncreaseEdit->setText(info.DefaultStorage.PctIncrease);
    SetText(SegmentManagementComboBox, info.SegmentSpaceManagement);
    SetText(FlashbackComboBox, info.Flashback);
    OfflineCheckBox->setChecked(info.Offline);
    // What only a new tablespace may set.
    const bool isNew = GetIsNew();
    // These choices are fixed once a tablespace exists, so they are shown but locked.
    // EnableExtentControls follows because it applies the same rule to the controls that depend on
    // the extent mode.
    for (QWidget *control :
         {static_cast<QWidget *>(TablespaceTypeComboBox), static_cast<QWidget *>(DataFileTypeLabel),
          static_cast<QWidget *>(DataFileTypeComboBox), static_cast<QWidget *>(ExtentModeLabel),
          static_cast<QWidget *>(ExtentModeComboBox),
          static_cast<QWidget *>(SegmentManagementLabel),
          static_cast<QWidget *>(SegmentManagementComboBox)})
        control->setEnabled(isNew);
    EnableExtentControls();
    // Addressed to the grid directly, since the frame's SetModified leaves the grid alone while
    // Ready is false. It makes the rows just loaded the state that a reset returns to, so it must
    // come after they are filled.
    DataFilesGrid->SetModified(false);
    // Has to precede the next call, which returns at once while Ready is false and would leave the
    // properties group showing the old file.
    Ready = true;
    DataFilesGridRowSelectChanged(-1, DataFilesGrid->Row());
    EndWait();
    return true;
}

void TOracleDesignTablespaceFrame::ReloadObject()
{
    // Turns a failed load into an exception, as this method has no result through which the caller
    // could learn of it.
    if (!LoadDefinition())
        throw EAbort();
}

// ---- save --------------------------------------------------------------------------------------

TOracleTablespaceInfo TOracleDesignTablespaceFrame::EditedInfo(const QString &Name) const
{
    // Starts from an empty structure and reads the controls without changing them, so it serves
    // equally for a preview and for saving.
    TOracleTablespaceInfo info;
    info.TablespaceName = Name;
    info.TablespaceType = Text(TablespaceTypeComboBox);
    info.DataFileType = Text(DataFileTypeComboBox);
    for (int row = DataFilesGrid->FixedRows(); row < DataFilesGrid->RowCount(); ++row) {
        const QString name = DataFilesGrid->Cells(fcName, row).trimmed();
        // A row without a name is left out: a file just added but not yet named, or one whose name
        // has been cleared. Names consisting of spaces count as empty because of the trimming
        // above.
        if (name.isEmpty())
            continue;
        TOracleDataFileInfo file;
        file.FileName = name;
        file.FileSize = DataFilesGrid->Cells(fcSize, row).trimmed();
        file.Reuse = DataFilesGrid->Cells(fcReuse, row) == QLatin1String("1");
        if (const auto *data = dynamic_cast<const TOracleDataFileData *>(
                DataFilesGrid->GetCellData(fcName, row))) {
            // The loaded name travels beside the current one. A file loaded as a.dbf and renamed
            // to b.dbf gives LoadedName a.dbf and FileName b.dbf; an added file has an empty
            // LoadedName.
            file.LoadedName = data->Name;
            file.AutoExtend = data->AutoExtend;
            file.NextSize = data->NextSize;
            file.MaxSize = data->MaxSize;
        }
        info.DataFiles.append(file);
    }
    info.BlockSize = Text(BlockSizeComboBox);
    info.ExtentManagement.ExtentMode = Text(ExtentModeComboBox);
    info.ExtentManagement.AllocationType = Text(LocalExtentComboBox);
    info.ExtentManagement.UniformSize = Text(UniformSizeEdit);
    info.SegmentSpaceManagement = Text(SegmentManagementComboBox);
    info.TableCompression = Text(TableCompressionComboBox);
    info.DefaultStorage.InitialSize = Text(StorageInitialSizeEdit);
    info.DefaultStorage.NextSize = Text(StorageNextSizeEdit);
    info.DefaultStorage.MinExtents = Text(StorageMinExtentsEdit);
    info.DefaultStorage.MaxExtents = Text(StorageMaxExtentsComboBox);
    info.DefaultStorage.PctIncrease = Text(StoragePctIncreaseEdit);
    info.MinimumExtent = Text(MinExtentSizeEdit);
    // A minimum extent of exactly "0" is treated as not set, so it becomes the same empty value as
    // a blank field. Other texts, such as "0K", are passed on unchanged.
    if (info.MinimumExtent == QLatin1String("0"))
        info.MinimumExtent.clear();
    info.Flashback = Text(FlashbackComboBox);
    info.Logging = Text(LoggingComboBox);
    info.ForceLogging = ForceLoggingCheckBox->isChecked();
    info.Offline = OfflineCheckBox->isChecked();
    info.Retention = Text(RetentionComboBox);
    info.TablespaceGroup = Text(TablespaceGroupEdit);
    return info;
}

QStringList TOracleDesignTablespaceFrame::GenerateSQL(const QString &Name, bool IsNew, bool SaveAs)
{
    const TOracleTablespaceInfo info = EditedInfo(Name);
    // Save As also takes this path: even when the object already exists, the copy is a new
    // tablespace and needs a full creation script under the given name.
    if (IsNew || SaveAs)
        return GenerateOracleTablespaceCreateSQL(info);
    // Only differences from LoadedInfo matter here, so the result is right as long as that
    // structure matches the database. LoadDefinition has to run again after a change there, or
    // later statements would be compared with outdated values.
    return GenerateOracleTablespaceSQL(info, LoadedInfo);
}

bool TOracleDesignTablespaceFrame::SaveObject(bool IsNew, bool SaveAs)
{
    return RunSaveFlow(IsNew, SaveAs);
}
