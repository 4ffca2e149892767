/*
 * Builds the import pane and takes an import from the choice of a file to a running thread.
 * OpenReader makes the reader, at once or on a worker for a large file; its field names fill the
 * pick list, and MatchSourceFields maps them to the target columns in the grid. Change handlers
 * clear the flags that say which of these steps still hold, and the two Prepare methods redo what
 * is stale. StartImport gives the reader its formats and mapping and lends it to a TImportThread,
 * while m_busy keeps the reader from being replaced.
 */
#include "data/import/importfrm.h"

#include "controls/MStringGrid.h"
#include "controls/MStringGridEditors.h"
#include "controls/MTreeView.h"
#include "core/exportimportconfig.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "data/export/csvsettingfrm.h"
#include "data/export/xmlsettingfrm.h"
#include "data/import/csvdatapacketreader.h"
#include "data/import/xmldatapacketreader.h"
#include "resources/uistrings.h"
#include "resources/uistringsextra.h"
#include "shell/itemdata.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <atomic>
#include <thread>

namespace
{
// The combo is handed back through the reference and is a child of the panel, which is a child of
// Parent, so neither is deleted by hand.
QWidget *LabelledPanel(QWidget *Parent, const QString &Name, const QString &Label,
                       QComboBox *&Combo, const QString &ComboName)
{
    auto *panel = new QWidget(Parent);
    panel->setObjectName(Name);
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(Label, panel));
    Combo = new QComboBox(panel);
    Combo->setObjectName(ComboName);
    Combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The row and table lists are empty at first; the minimum length keeps their combos from
    // shrinking to almost nothing.
    Combo->setMinimumContentsLength(24);
    layout->addWidget(Combo, 1);
    return panel;
}
} // namespace

TImportFrame::TImportFrame(QWidget *AOwner) : TConnectionFrame(AOwner)
{
    setObjectName(QStringLiteral("ImportCtrl"));
    // The frame's node path ends at the folder: the folder is its "parent" node.
    IsNew = true;
    auto *layout = new QVBoxLayout(this);

    ImportFormatPanel =
        LabelledPanel(this, QStringLiteral("ImportFormatPanel"), UIStrings::ImportFormatLabel(),
                      ImportFormatComboBox, QStringLiteral("ImportFormatComboBox"));
    // GetImportFormat and SetImportFormat go by position: index 0 is CSV and 1 is XML, so the
    // items must keep that order.
    ImportFormatComboBox->addItems(UIStrings::ImportFormatItems());
    ImportFormatComboBox->setCurrentIndex(0);
    layout->addWidget(ImportFormatPanel);

    ImportPageControl = new QTabWidget(this);
    ImportPageControl->setObjectName(QStringLiteral("ImportPageControl"));
    layout->addWidget(ImportPageControl, 1);

    // Options.
    OptionsTab = new QWidget;
    // Created without a parent; addTab below hands the page to the tab widget.
    OptionsTab->setObjectName(QStringLiteral("OptionsTab"));
    auto *options = new QVBoxLayout(OptionsTab);
    auto *input = new QGroupBox(UIStrings::InputGroup(), OptionsTab);
    auto *inputLayout = new QFormLayout(input);
    auto *fileRow = new QHBoxLayout;
    InputFileEdit = new QLineEdit(input);
    InputFileEdit->setObjectName(QStringLiteral("InputFileEdit"));
    InputFileButton = new QToolButton(input);
    InputFileButton->setObjectName(QStringLiteral("InputFileButton"));
    InputFileButton->setText(QStringLiteral("..."));
    InputFileButton->setToolTip(UIStrings::SelectFileHint());
    fileRow->addWidget(InputFileEdit, 1);
    fileRow->addWidget(InputFileButton);
    inputLayout->addRow(UIStrings::FileNameLabel(), fileRow);
    StopOnErrorCheckBox = new QCheckBox(UIStrings::StopOnFirstError(), input);
    StopOnErrorCheckBox->setObjectName(QStringLiteral("StopOnErrorCheckBox"));
    inputLayout->addRow(StopOnErrorCheckBox);
    options->addWidget(input);
    // Both setting frames live as long as the pane and are merely shown or hidden, so the values
    // of the format not in use are kept and saved too.
    XMLSettingCtrl = new TXMLSettingFrame(OptionsTab);
    CSVSettingCtrl = new TCSVSettingFrame(OptionsTab);
    options->addWidget(XMLSettingCtrl);
    options->addWidget(CSVSettingCtrl);
    options->addStretch(1);
    ImportPageControl->addTab(OptionsTab, UIStrings::OptionsTab());

    // Dataset.
    DataSetTab = new QWidget;
    DataSetTab->setObjectName(QStringLiteral("DataSetTab"));
    auto *dataset = new QVBoxLayout(DataSetTab);
    XMLRowIdentifierPanel = LabelledPanel(DataSetTab, QStringLiteral("XMLRowIdentifierPanel"),
                                          UIStrings::RowIdentifierLabel(), RowIdentifiersComboBox,
                                          QStringLiteral("RowIdentifiersComboBox"));
    TragetTablePanel =
        LabelledPanel(DataSetTab, QStringLiteral("TragetTablePanel"), UIStrings::TargetTableLabel(),
                      TargetTableComboBox, QStringLiteral("TargetTableComboBox"));
    dataset->addWidget(XMLRowIdentifierPanel);
    dataset->addWidget(TragetTablePanel);
    ImportFieldsGrid = new TMStringGrid(DataSetTab);
    ImportFieldsGrid->setObjectName(QStringLiteral("ImportFieldsGrid"));
    ImportFieldsGrid->SetFixedCols(0);
    ImportFieldsGrid->SetFixedRows(1);
    ImportFieldsGrid->SetColCount(3);
    // Row 0 holds the titles, which is why the loops over the mapping start at row 1.
    ImportFieldsGrid->SetRowCount(1);
    ImportFieldsGrid->UseCellModified = false;
    ImportFieldsGrid->SetOptions(ImportFieldsGrid->Options() | goRowSelect | goEditing);
    TGridColumn *check = ImportFieldsGrid->Columns(CheckCol);
    check->SetTitle(UIStrings::CheckColumn());
    check->SetWidth(24);
    // A ticked cell holds the text "1", an unticked one "0"; BuildFieldDefs compares with "1".
    check->ButtonStyle = cbsCheckboxColumn;
    TGridColumn *target = ImportFieldsGrid->Columns(TargetCol);
    target->SetTitle(UIStrings::TargetFieldColumn());
    target->SetWidth(164);
    target->ReadOnly = true;
    TGridColumn *source = ImportFieldsGrid->Columns(SourceCol);
    source->SetTitle(UIStrings::SourceFieldColumn());
    source->SetWidth(164);
    source->ButtonStyle = cbsPickList;
    ImportFieldsGrid->OnSelectEditor = [this](QObject *Sender, int ACol, int ARow,
                                              QWidget *&Editor) {
        ImportFieldsGridSelectEditor(Sender, ACol, ARow, Editor);
    };
    dataset->addWidget(ImportFieldsGrid, 1);
    ImportPageControl->addTab(DataSetTab, UIStrings::DatasetTab());

    FieldsPopupMenu = new QMenu(this);
    FieldsPopupMenu->setObjectName(QStringLiteral("FieldsPopupMenu"));
    SelAllFieldsMenu = FieldsPopupMenu->addAction(UIStrings::SelectAllFields());
    SelAllFieldsMenu->setObjectName(QStringLiteral("SelAllFieldsMenu"));
    UnselAllFieldsMenu = FieldsPopupMenu->addAction(UIStrings::UnselectAllFields());
    UnselAllFieldsMenu->setObjectName(QStringLiteral("UnselAllFieldsMenu"));
    ImportFieldsGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ImportFieldsGrid, &QWidget::customContextMenuRequested, this, [this](QPoint At) {
        FieldsPopupMenu->popup(ImportFieldsGrid->viewport()->mapToGlobal(At));
    });
    connect(SelAllFieldsMenu, &QAction::triggered, this, &TImportFrame::SelAllFieldsMenuClick);
    connect(UnselAllFieldsMenu, &QAction::triggered, this, &TImportFrame::UnselAllFieldsMenuClick);

    // The handlers; errors of each are shown by the steps themselves.
    connect(ImportFormatComboBox, &QComboBox::currentIndexChanged, this,
            &TImportFrame::ImportFormatComboBoxSelect);
    // Connected after the pages were added, because adding the first page already changes the
    // current one and would run the handler on a half-built pane.
    connect(ImportPageControl, &QTabWidget::currentChanged, this,
            &TImportFrame::ImportPageControlPageChanged);
    connect(InputFileEdit, &QLineEdit::textChanged, this, &TImportFrame::InputFileEditChange);
    connect(InputFileButton, &QToolButton::clicked, this, &TImportFrame::InputFileButtonClick);
    for (QComboBox *combo :
         {CSVSettingCtrl->RowDelimiterComboBox, CSVSettingCtrl->FieldDelimiterComboBox,
          CSVSettingCtrl->TextQualifierComboBox}) {
        // These three settings decide how the text is cut into records and fields, so they share
        // the handler that asks for a new parse.
        connect(combo, &QComboBox::currentTextChanged, this,
                &TImportFrame::RowDelimiterComboBoxChange);
    }
    connect(CSVSettingCtrl->ColumnsHeaderCheckBox, &QCheckBox::toggled, this,
            &TImportFrame::ColumnsHeaderCheckBoxChange);
    connect(XMLSettingCtrl->FieldAsAttributesCheckBox, &QCheckBox::toggled, this,
            &TImportFrame::FieldAsAttributesCheckBoxChange);
    connect(RowIdentifiersComboBox, &QComboBox::currentIndexChanged, this,
            &TImportFrame::RowIdentifiersComboBoxChange);
    connect(TargetTableComboBox, &QComboBox::currentIndexChanged, this,
            &TImportFrame::TargetTableComboBoxChange);

    // The format was set before its signal was connected, so the handler is run by hand to set the
    // visible frames and the file filter. LoadSettings comes last because its setters run handlers
    // that need the finished pane.
    ImportFormatComboBoxSelect();
    LoadSettings();
}

// One background reading, shared by the frame, the worker and the progress timer. The atomics are
// used from several threads at once; reader and error are written by the worker and read by the
// frame after it has joined the thread.
struct TImportFrame::TOpenJob {
    std::atomic<bool> cancelled{false};
    std::atomic<qint64> done{0};
    std::atomic<qint64> total{0};
    std::unique_ptr<TMDataPacketReader> reader;
    QString error;
    std::thread thread;
};

TImportFrame::~TImportFrame()
{
    // The import thread holds a bare pointer to m_reader, so it has to end before the members are
    // destroyed.
    if (m_thread)
        m_thread->TerminateAndWait();
    // A scan stops at its next progress check; its notice goes with the frame.
    for (const std::shared_ptr<TOpenJob> &job : m_openJobs) {
        // The list also holds readings that were given up but have not ended. Destroying a
        // std::thread that is still joinable would end the program.
        job->cancelled = true;
        if (job->thread.joinable())
            job->thread.join();
    }
    ImportFieldsGrid->ClearRows();
}

// ---- properties -------------------------------------------------------------------------------

QString TImportFrame::GetObjectName() const
{
    return m_objectName;
}

void TImportFrame::SetObjectName(const QString &Name)
{
    m_objectName = Name;
}

int TImportFrame::GetImportFormat() const
{
    switch (ImportFormatComboBox->currentIndex()) {
    case 0:
        return FormatCSV;
    case 1:
        return FormatXML;
    default:
        return FormatNone;
    }
}

void TImportFrame::SetImportFormat(int Code)
{
    const int index = Code == FormatCSV ? 0 : Code == FormatXML ? 1 : -1;
    // Setting the index a combo already has sends no signal, so the handler is called directly;
    // either way the reader is marked stale or opened anew.
    if (index == ImportFormatComboBox->currentIndex())
        ImportFormatComboBoxSelect();
    else
        ImportFormatComboBox->setCurrentIndex(index); // runs the handler
}

QString TImportFrame::GetInputFileName() const
{
    return InputFileEdit->text().trimmed();
}

void TImportFrame::SetInputFileName(const QString &Name)
{
    // A changed text runs InputFileEditChange, which marks all that was read from the former file
    // as stale; the same text again changes nothing.
    InputFileEdit->setText(Name);
}

QString TImportFrame::GetTargetTableName() const
{
    return TargetTableComboBox->currentText().trimmed();
}

TXMLRowCandidate TImportFrame::GetSelectedRowNode() const
{
    // Without a selection the data is invalid and toInt would give 0, the first candidate; -1
    // leads to an empty candidate instead, which ValidateSettings refuses.
    const int index = RowIdentifiersComboBox->currentData().isValid()
                          ? RowIdentifiersComboBox->currentData().toInt()
                          : -1;
    return index >= 0 && index < m_rowCandidates.size() ? m_rowCandidates[index]
                                                        : TXMLRowCandidate();
}

void TImportFrame::SelectTargetTable(const QString &Name)
{
    // An unknown name leaves the present selection as it is.
    const int index = TargetTableComboBox->findText(Name, Qt::MatchExactly);
    if (index < 0)
        return;
    // Choosing the current table again sends no signal, so the columns are listed and matched by a
    // direct call.
    if (index == TargetTableComboBox->currentIndex())
        TargetTableComboBoxChange();
    else
        TargetTableComboBox->setCurrentIndex(index); // runs the handler
}

QStringList &TImportFrame::GetSourcePickList()
{
    // A reference to the column's own list: callers clear and fill it in place, and the editor of
    // the source column offers what it holds.
    return ImportFieldsGrid->Columns(SourceCol)->PickList;
}

// ---- handlers ---------------------------------------------------------------------------------

void TImportFrame::ImportFormatComboBoxSelect()
{
    // While an import runs OpenReader leaves the reader alone: it is only marked stale.
    const int format = GetImportFormat();
    CSVSettingCtrl->setVisible(format == FormatCSV);
    XMLSettingCtrl->setVisible(format == FormatXML);
    XMLRowIdentifierPanel->setVisible(format == FormatXML);
    InputFileFilter = format == FormatCSV   ? UIStrings::TextCSVFilesFilter()
                      : format == FormatXML ? UIStrings::XMLFileFilter()
                                            : QString();
    if (!InputFileFilter.isEmpty())
        InputFileFilter += QStringLiteral(";;");
    InputFileFilter += UIStrings::AllFilesFilter();
    // On the options page the reader is just marked stale, and opening waits until the dataset
    // page or an import needs it. On the dataset page it is opened at once.
    if (ImportPageControl->currentWidget() == OptionsTab)
        ReaderOpened = false;
    else
        ReaderOpened = OpenReader();
}

void TImportFrame::ImportPageControlPageChanged()
{
    // A change of page during an import must not reach the Prepare methods, since they change
    // settings of the reader the thread is using.
    if (m_busy || ImportPageControl->currentWidget() != DataSetTab)
        return;
    if (GetImportFormat() == FormatCSV)
        PrepareCSVDataset();
    else if (GetImportFormat() == FormatXML)
        PrepareXMLDataset();
}

void TImportFrame::InputFileEditChange()
{
    // A reading of the former name is given up first, so that its result cannot arrive as that of
    // the new name. The old reader itself stays until OpenReader drops it.
    CancelOpen();
    ReaderOpened = false;
    RowIdentifiersLoaded = false;
    XMLFieldsLoaded = false;
    CSVFieldsLoaded = false;
}

void TImportFrame::RowDelimiterComboBoxChange()
{
    CSVFieldsLoaded = false;
    // Makes PrepareCSVDataset parse the text again, not just fetch the names again.
    CSVReloadNeeded = true;
}

void TImportFrame::ColumnsHeaderCheckBoxChange()
{
    if (m_busy)
        return;
    // The header setting is passed to the reader without asking for a new parse; the names are
    // fetched again later. The cast gives null for an XML reader or none.
    if (auto *csv = dynamic_cast<TCSVDataPacketReader *>(m_reader.get()))
        csv->SetColumnsHeader(CSVSettingCtrl->GetColumnsHeader());
    CSVFieldsLoaded = false;
}

void TImportFrame::FieldAsAttributesCheckBoxChange()
{
    // Whether fields are attributes bears on the row candidates as well as on the field names, so
    // both are fetched again.
    RowIdentifiersLoaded = false;
    XMLFieldsLoaded = false;
}

void TImportFrame::RowIdentifiersComboBoxChange()
{
    if (m_busy)
        return;
    XMLFieldsLoaded = SelectRowNode();
}

void TImportFrame::TargetTableComboBoxChange()
{
    if (m_busy)
        return;
    // The columns come first because matching reads the target names out of the grid's rows.
    ListColumns(GetTargetTableName());
    MatchSourceFields();
}

void TImportFrame::SelAllFieldsMenuClick()
{
    for (int row = 1; row < ImportFieldsGrid->RowCount(); ++row)
        ImportFieldsGrid->SetCells(CheckCol, row, QStringLiteral("1"));
}

void TImportFrame::UnselAllFieldsMenuClick()
{
    for (int row = 1; row < ImportFieldsGrid->RowCount(); ++row)
        ImportFieldsGrid->SetCells(CheckCol, row, QStringLiteral("0"));
}

void TImportFrame::InputFileButtonClick()
{
    const QString name = QFileDialog::getOpenFileName(this, UIStrings::SelectFileHint(),
                                                      GetInputFileName(), InputFileFilter);
    // A cancelled dialog gives an empty name, and the present one is kept.
    if (!name.isEmpty())
        SetInputFileName(name);
}

void TImportFrame::ImportFieldsGridSelectEditor(QObject *, int ACol, int, QWidget *&Editor)
{
    // Only names of the pick list can be chosen.
    if (ACol == SourceCol) {
        // The cast gives null for another kind of editor or none, which is then left alone.
        if (auto *pick = qobject_cast<TPickListCellEditor *>(Editor))
            pick->SetStyle(csDropDownList);
    }
}

// ---- the reader -------------------------------------------------------------------------------

bool TImportFrame::OpenReader()
{
    // The import thread reads through a bare pointer to m_reader; the reset below would destroy it
    // under the thread.
    if (m_busy)
        return false;
    CancelOpen();
    m_reader.reset();
    m_rowCandidates.clear();
    GetSourcePickList().clear();
    {
        // Clearing the combo would otherwise run RowIdentifiersComboBoxChange while there is no
        // reader.
        const QSignalBlocker block(RowIdentifiersComboBox);
        RowIdentifiersComboBox->clear();
    }
    const QString file = GetInputFileName();
    const int format = GetImportFormat();
    if (file.isEmpty() || (format != FormatCSV && format != FormatXML)) {
        // The pick list is empty by now, so this blanks the source column and no name of the
        // former file remains.
        MatchSourceFields();
        return false;
    }
    // Taken before the file is read: a save during the read counts as a change.
    m_readerStamp = InputFileStamp();
    TReaderFactory make;
    if (format == FormatCSV) {
        // The settings are copied out of the widgets here, because the factory may run on the
        // worker, where widgets must not be touched.
        make = [file, header = CSVSettingCtrl->GetColumnsHeader(),
                delimiter = CSVSettingCtrl->GetFieldDelimiter(),
                qualifier = CSVSettingCtrl->GetTextQualifier(),
                rows = CSVSettingCtrl->GetRowDelimiter()](const auto &Progress) {
            return std::unique_ptr<TMDataPacketReader>(TCSVDataPacketReader::CreateFromFile(
                file, header, delimiter, qualifier, rows, Progress));
        };
        // Cleared because the new reader is made with the present settings; a change while the
        // worker reads sets it again.
        CSVReloadNeeded = false;
    } else {
        make = [file](const auto &Progress) {
            return std::unique_ptr<TMDataPacketReader>(
                TXMLDataPacketReader::CreateFromFile(file, Progress));
        };
    }
    if (LargeInputFile()) {
        OpenInBackground(std::move(make), format);
        MatchSourceFields();
        // False means not ready yet: OpenFinished sets ReaderOpened when the worker is done.
        return false;
    }
    try {
        // An empty progress function: a small file is read on this thread without progress or a
        // way to cancel.
        m_reader = make({});
    } catch (const std::exception &E) {
        m_reader.reset();
        // Done before the message is shown, so the grid behind it no longer shows a mapping to the
        // failed file.
        MatchSourceFields();
        ShowError(E);
        return false;
    }
    ReaderReady(format);
    return true;
}

bool TImportFrame::LargeInputFile() const
{
    // The size of a missing file is 0, so it is tried directly and its error appears at once.
    return QFileInfo(GetInputFileName()).size() >= BackgroundOpenBytes;
}

TImportFrame::TFileStamp TImportFrame::InputFileStamp() const
{
    const QFileInfo info(GetInputFileName());
    // A missing file gives the default stamp. For an existing one the metadata time can reveal a
    // rewrite that left the size and the modification time as they were.
    if (!info.exists())
        return {};
    return {info.lastModified(), info.metadataChangeTime(), info.size()};
}

void TImportFrame::ReaderReady(int Format)
{
    // Filling the candidates also selects the first one and loads its field names.
    if (Format == FormatXML)
        RowIdentifiersLoaded = FillRowIdentifiers();
    // For CSV the pick list is still empty here, so this just blanks the source column;
    // PrepareCSVDataset fills the list afterwards.
    MatchSourceFields();
}

void TImportFrame::OpenInBackground(TReaderFactory Make, int Format)
{
    auto job = std::make_shared<TOpenJob>();
    // m_opening is the one reading whose result is wanted; m_openJobs keeps all whose threads are
    // still to be joined. A replaced reading stays in the second.
    m_opening = job;
    m_openJobs.push_back(job);
    auto *progress = new QProgressDialog(UIStrings::ReadingImportFile(GetInputFileName()),
                                         UIStrings::Cancel(), 0, 100, this);
    progress->setObjectName(QStringLiteral("OpenProgress"));
    progress->setWindowModality(Qt::NonModal);
    // Without these two the dialog would close and reset itself at 100, although the worker may
    // still be busy; OpenFinished or CancelOpen removes it.
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    progress->setMinimumDuration(0);
    connect(progress, &QProgressDialog::canceled, this, &TImportFrame::CancelOpen);
    // The timer belongs to the dialog and goes with it. It polls the counters, so the worker never
    // touches a widget.
    auto *timer = new QTimer(progress);
    connect(timer, &QTimer::timeout, progress, [progress, job] {
        const qint64 total = job->total;
        // The total is 0 until the first report, which must not be divided by; 50 done of 200
        // shows as 25.
        if (total > 0 && progress->maximum() > 0)
            progress->setValue(int(job->done * 100 / total));
    });
    timer->start(100);
    m_openProgress = progress;
    progress->show();
    // Exceptions are turned into the job's error text here, because one that left the thread
    // function would end the program.
    job->thread = std::thread([this, job, Make = std::move(Make), Format] {
        try {
            // Doubles as the cancel check: the answer false, given once cancelled is set, asks the
            // reader to stop.
            job->reader = Make([job](qint64 Done, qint64 Total) {
                job->done = Done;
                job->total = Total;
                return !job->cancelled.load();
            });
        } catch (const EScanCancelled &) {
            // A cancelled reading leaves neither reader nor error text, so no message is shown for
            // it.
            job->reader.reset();
        } catch (const Exception &E) {
            job->error = E.message();
        } catch (const std::exception &E) {
            job->error = QString::fromUtf8(E.what());
        }
        // The frame joins every worker before it goes, so it is there to receive this.
        QMetaObject::invokeMethod(
            this, [this, job, Format] { OpenFinished(job, Format); }, Qt::QueuedConnection);
    });
}

void TImportFrame::OpenFinished(const std::shared_ptr<TOpenJob> &Job, int Format)
{
    // The notice is the last thing the worker does, so this join is short. It comes before reader
    // and error are looked at.
    if (Job->thread.joinable())
        Job->thread.join();
    // Removed before the test below, so that readings given up earlier leave the list as well.
    m_openJobs.erase(std::remove(m_openJobs.begin(), m_openJobs.end(), Job), m_openJobs.end());
    if (m_opening != Job)
        return; // given up, or replaced by another opening
    m_opening.reset();
    if (m_openProgress)
        m_openProgress->deleteLater();
    // The wish to import is taken and cleared in one step; after a failed reading it must not
    // start an import at some later opening.
    const bool start = std::exchange(m_startAfterOpen, false);
    if (!Job->error.isEmpty() || !Job->reader) {
        MatchSourceFields();
        if (!Job->error.isEmpty())
            ShowError(Job->error);
        return;
    }
    m_reader = std::move(Job->reader);
    ReaderOpened = true;
    ReaderReady(Format);
    // StartImport runs the Prepare step itself, so the dataset page needs to be filled here only
    // when no import is waiting.
    if (start)
        StartImport();
    else if (ImportPageControl->currentWidget() == DataSetTab)
        ImportPageControlPageChanged();
}

void TImportFrame::CancelOpen()
{
    if (!m_opening)
        return;
    // Only asks the worker to stop and does not wait. The job stays in m_openJobs until
    // OpenFinished or the destructor joins its thread.
    m_opening->cancelled = true;
    m_opening.reset();
    m_startAfterOpen = false;
    if (m_openProgress) {
        // Hidden at once, since deleteLater acts only when control is back in the event loop.
        m_openProgress->hide();
        m_openProgress->deleteLater();
    }
}

bool TImportFrame::PrepareCSVDataset()
{
    // While a file is being read there is nothing to prepare; StartImport tells this from a
    // failure by looking at m_opening.
    if (GetImportFormat() != FormatCSV || m_opening)
        return false;
    if (!ReaderOpened)
        ReaderOpened = OpenReader();
    // Null after a failed opening, and also when the opening has just gone to the worker.
    auto *reader = dynamic_cast<TCSVDataPacketReader *>(m_reader.get());
    if (!reader)
        return false;
    // A large file is read again on the worker under the new settings.
    if (CSVReloadNeeded && LargeInputFile()) {
        ReaderOpened = OpenReader();
        return false;
    }
    // All four settings are handed over before Reparse, which has to work under the new ones.
    reader->SetColumnsHeader(CSVSettingCtrl->GetColumnsHeader());
    reader->SetFieldDelimiter(CSVSettingCtrl->GetFieldDelimiter());
    reader->SetTextQualifier(CSVSettingCtrl->GetTextQualifier());
    reader->SetRowDelimiter(CSVSettingCtrl->GetRowDelimiter());
    if (CSVReloadNeeded) {
        try {
            reader->Reparse();
        } catch (const std::exception &E) {
            ShowError(E);
            // The reload flag stays set, so the next call tries again.
            return false;
        }
        CSVReloadNeeded = false;
    }
    // Names that are still valid are not loaded again, because loading matches anew and would
    // overwrite sources the user picked by hand.
    if (!CSVFieldsLoaded)
        CSVFieldsLoaded = FillCSVSourceFields();
    return CSVFieldsLoaded;
}

bool TImportFrame::FillCSVSourceFields()
{
    QStringList &pick = GetSourcePickList();
    pick.clear();
    // FieldNames is asked after the header setting has been passed on, as that setting bears on
    // the names.
    if (m_reader)
        pick = m_reader->FieldNames();
    MatchSourceFields();
    return true;
}

bool TImportFrame::PrepareXMLDataset()
{
    if (GetImportFormat() != FormatXML || m_opening)
        return false;
    if (!ReaderOpened)
        ReaderOpened = OpenReader();
    auto *reader = dynamic_cast<TXMLDataPacketReader *>(m_reader.get());
    if (!ReaderOpened || !reader)
        return false;
    // Passed on before the candidates and names are fetched, since both depend on it.
    reader->SetFieldAsAttributes(XMLSettingCtrl->GetFieldAsAttributes());
    if (!RowIdentifiersLoaded)
        RowIdentifiersLoaded = FillRowIdentifiers();
    if (!RowIdentifiersLoaded)
        return false;
    // The selected node is set at each call, but its names are loaded only when stale, which keeps
    // a mapping made by hand.
    reader->SetRowNode(GetSelectedRowNode());
    if (!XMLFieldsLoaded)
        XMLFieldsLoaded = SelectRowNode();
    return XMLFieldsLoaded;
}

bool TImportFrame::FillRowIdentifiers()
{
    auto *reader = dynamic_cast<TXMLDataPacketReader *>(m_reader.get());
    if (!reader)
        return false;
    try {
        reader->SetFieldAsAttributes(XMLSettingCtrl->GetFieldAsAttributes());
        m_rowCandidates = reader->GetRowCandidates();
        {
            // Adding the first item selects it and would run the handler before the list is
            // complete; it is called once below instead.
            const QSignalBlocker block(RowIdentifiersComboBox);
            RowIdentifiersComboBox->clear();
            // Each item carries its index into m_rowCandidates, by which GetSelectedRowNode finds
            // the candidate, so equal names do no harm.
            for (int i = 0; i < m_rowCandidates.size(); ++i)
                RowIdentifiersComboBox->addItem(m_rowCandidates[i].Name, i);
            RowIdentifiersComboBox->setCurrentIndex(m_rowCandidates.isEmpty() ? -1 : 0);
        }
        RowIdentifiersComboBoxChange();
    } catch (const std::exception &E) {
        ShowError(E);
        return false;
    }
    // True says that the candidates are listed. Whether the names of the selected one could be
    // read is told by XMLFieldsLoaded.
    return true;
}

bool TImportFrame::SelectRowNode()
{
    // Emptied first, so that a failure leaves no names of the former row node to choose from.
    GetSourcePickList().clear();
    auto *reader = dynamic_cast<TXMLDataPacketReader *>(m_reader.get());
    if (!reader)
        return false;
    try {
        reader->SetRowNode(GetSelectedRowNode());
        GetSourcePickList() = reader->FieldNames();
        MatchSourceFields();
    } catch (const std::exception &E) {
        ShowError(E);
        return false;
    }
    return true;
}

void TImportFrame::ClearSourceFields()
{
    for (int row = 1; row < ImportFieldsGrid->RowCount(); ++row)
        ImportFieldsGrid->SetCells(SourceCol, row, QString());
}

void TImportFrame::MatchSourceFields()
{
    // Every source is blanked before matching, choices made by hand included. Call this when the
    // names or the rows have changed, not merely to refresh.
    ClearSourceFields();
    const QStringList &pick = GetSourcePickList();
    for (int row = 1; row < ImportFieldsGrid->RowCount(); ++row) {
        // Columns may differ only in case: an exact name first.
        const QString target = ImportFieldsGrid->Cells(TargetCol, row);
        // With the source names "id" and "ID" the target "ID" takes the second; the search without
        // case would have stopped at the first.
        QString match = pick.contains(target) ? target : QString();
        for (qsizetype i = 0; match.isEmpty() && i < pick.size(); ++i)
            if (pick[i].compare(target, Qt::CaseInsensitive) == 0)
                match = pick[i];
        // A target without a match keeps its blank source and is left out by BuildFieldDefs.
        if (!match.isEmpty())
            ImportFieldsGrid->SetCells(SourceCol, row, match);
    }
}

// ---- starting ---------------------------------------------------------------------------------

std::unique_ptr<TImportFieldDefs> TImportFrame::BuildFieldDefs() const
{
    // The caller owns the list but not its entries, which are the grid's cell objects: the rows
    // must stay as they are while the reader uses the list.
    auto list = std::make_unique<TImportFieldDefs>();
    for (int row = 1; row < ImportFieldsGrid->RowCount(); ++row) {
        const QString source = ImportFieldsGrid->Cells(SourceCol, row).trimmed();
        auto *def = dynamic_cast<TImportFieldDef *>(ImportFieldsGrid->GetCellData(CheckCol, row));
        // A row takes part when it is ticked, has a source and carries a definition; others are
        // skipped without a message.
        if (ImportFieldsGrid->Cells(CheckCol, row) != u"1" || source.isEmpty() || !def)
            continue;
        // Written into the grid's own object, so the name chosen in the cell is what the reader
        // sees.
        def->SourceName = source;
        list->append(def);
    }
    return list;
}

std::unique_ptr<TImportFormatSettings> TImportFrame::GetFormatSettings() const
{
    auto settings = std::make_unique<TImportFormatSettings>();
    const TFormatSettingFrame *frame = nullptr;
    if (GetImportFormat() == FormatCSV)
        frame = CSVSettingCtrl;
    else if (GetImportFormat() == FormatXML)
        frame = XMLSettingCtrl;
    // With no format selected the system's defaults are returned unchanged.
    if (!frame)
        return settings;
    // An empty entry means no choice was made and leaves the default in place.
    const auto take = [](QString &Target, const QString &Value) {
        if (!Value.isEmpty())
            Target = Value;
    };
    take(settings->BooleanFalse, frame->GetBooleanFalse());
    take(settings->BooleanTrue, frame->GetBooleanTrue());
    take(settings->CurrencySymbol, frame->GetCurrencySymbol());
    take(settings->DateFormat, frame->GetDateFormat());
    take(settings->TimeFormat, frame->GetTimeFormat());
    take(settings->DateTimeFormat, frame->GetDateTimeFormat());
    // A separator is a single character; anything after the first is ignored.
    if (!frame->GetDecimalSeparator().isEmpty())
        settings->DecimalSeparator = frame->GetDecimalSeparator()[0];
    if (!frame->GetThousandSeparator().isEmpty())
        settings->ThousandSeparator = frame->GetThousandSeparator()[0];
    return settings;
}

void TImportFrame::Warn(const QString &Message, QWidget *Tab, QWidget *Focus)
{
    QMessageBox::warning(this, UIStrings::WarningCaption(), Message);
    // The page is changed after the message is closed and before the focus is set, as a control on
    // a hidden page cannot take it. Changing to the dataset page may load its fields.
    ImportPageControl->setCurrentWidget(Tab);
    Focus->setFocus();
}

bool TImportFrame::ValidateSettings()
{
    // Refuses silently during an import; the checks below follow the order in which the pane is
    // filled in and stop at the first gap.
    if (m_busy)
        return false;
    if (GetInputFileName().isEmpty()) {
        Warn(UIStrings::SelectImportFile(), OptionsTab, InputFileEdit);
        return false;
    }
    if (GetImportFormat() == FormatXML && GetSelectedRowNode().IsNull()) {
        Warn(UIStrings::SelectRowIdentifier() + u' ' + UIStrings::RowIdentifierExplained(),
             DataSetTab, RowIdentifiersComboBox);
        return false;
    }
    if (GetTargetTableName().isEmpty()) {
        Warn(UIStrings::SelectTargetTable(), DataSetTab, TargetTableComboBox);
        return false;
    }
    // Looks at the mapping held by the reader, not at the grid, so StartImport must hand over the
    // result of BuildFieldDefs before calling this.
    if (!m_reader || !m_reader->FieldDefs() || m_reader->FieldDefs()->isEmpty()) {
        Warn(UIStrings::SelectFields(), DataSetTab, ImportFieldsGrid);
        return false;
    }
    return true;
}

void TImportFrame::StartImport()
{
    if (m_busy)
        return;
    // A file saved again since it was read (after a refused row was mended, say) is read
    // again: the import takes what the file holds now, with the mapping the user made.
    QStringList keptSources;
    if (ReaderOpened && m_reader && InputFileStamp() != m_readerStamp) {
        // The sources are noted by row before the file is marked stale, because reading it again
        // blanks and rematches the column.
        for (int row = 1; row < ImportFieldsGrid->RowCount(); ++row)
            keptSources << ImportFieldsGrid->Cells(SourceCol, row);
        InputFileEditChange();
    }
    const int format = GetImportFormat();
    // The condition reads as "not ready": a failed Prepare step or no known format.
    if (format == FormatCSV   ? !PrepareCSVDataset()
        : format == FormatXML ? !PrepareXMLDataset()
                              : true) {
        // The import starts when the file being read is open.
        if (m_opening) {
            // OpenFinished takes this up and calls StartImport again; CancelOpen drops it.
            m_startAfterOpen = true;
            return;
        }
        // Without a file there is still a warning to give.
        if (format != FormatNone && GetInputFileName().isEmpty())
            ValidateSettings();
        return;
    }
    // Put back row by row where the name still exists; a source that is gone from the file keeps
    // what the matching found.
    if (!keptSources.isEmpty()) {
        const QStringList &pick = GetSourcePickList();
        for (int row = 1; row < ImportFieldsGrid->RowCount() && row <= keptSources.size(); ++row)
            if (pick.contains(keptSources[row - 1]))
                ImportFieldsGrid->SetCells(SourceCol, row, keptSources[row - 1]);
    }
    // Built anew at each start and passed to the reader as unique_ptr, so later changes to the
    // entries do not reach a running import.
    m_reader->SetFormatSettings(GetFormatSettings());
    m_reader->SetFieldDefs(BuildFieldDefs());
    // Comes after the mapping is handed over because it tests that mapping.
    if (!ValidateSettings())
        return;
    auto *thread = new TImportThread;
    thread->OnStart = [this](TImportThread *) { ImportStarted(); };
    // The frame's own callbacks are looked up at each call, so they may be absent.
    thread->OnMessage = [this](const QString &Text, bool IsError) {
        if (OnMessage)
            OnMessage(Text, IsError);
    };
    thread->OnProgress = [this](qint64 Rows) {
        if (OnProgress)
            OnProgress(Rows);
    };
    thread->OnFinish = [this](const TImportResult &Result) { m_lastResult = Result; };
    connect(thread, &QThread::finished, this, &TImportFrame::ImportFinished);
    thread->Connection = Connection;
    thread->BusyCaption = window()->windowTitle();
    thread->Database = Database;
    thread->Schema = Schema;
    thread->TableName = GetTargetTableName();
    // Lent, not given: the frame goes on owning the reader, and m_busy keeps OpenReader from
    // replacing it until the thread has finished.
    thread->Reader = m_reader.get();
    thread->StopOnError = StopOnErrorCheckBox->isChecked();
    m_thread = thread;
    // Busy at once: a second OK before the thread reports its start must not start another.
    ImportStarted();
    thread->start();
}

void TImportFrame::Stop()
{
    // m_thread is null when no import runs, so a stop at any other time does nothing. The controls
    // come back through ImportFinished, not here.
    if (m_thread)
        m_thread->Terminate();
}

void TImportFrame::SetControlsEnabled(bool Enabled)
{
    // The reader the thread reads stays as it is: nothing that could replace it is offered.
    ImportFormatPanel->setEnabled(Enabled);
    // The pages are disabled but not the tab bar, so both can still be looked at during an import.
    OptionsTab->setEnabled(Enabled);
    DataSetTab->setEnabled(Enabled);
}

void TImportFrame::ImportStarted()
{
    // Runs twice for one import, from StartImport and from the thread's OnStart, so it must do no
    // more than set state.
    m_busy = true;
    SetControlsEnabled(false);
}

void TImportFrame::ImportFinished()
{
    // Cleared first, so that neither Stop nor the destructor reaches for a thread that has
    // finished.
    m_thread = nullptr;
    m_busy = false;
    SetControlsEnabled(true);
    // Sent after any end of the thread, without asking m_lastResult: an import that stopped early
    // may have added rows.
    NotifyTableChanged();
}

void TImportFrame::NotifyTableChanged()
{
    if (!TreeView || !OnObjectChanged)
        return;
    // Nothing is loaded on the way: the table's node is found only when its folder is loaded.
    TNodePath path;
    // A copy is extended by the table, so the frame's own NodePath goes on ending at the folder.
    path.Assign(NodePath.get());
    path.TreeView = TreeView;
    path.Add({ObjectType, GetTargetTableName()});
    QTreeWidgetItem *node = path.Locate(false);
    // A table without a loaded node has nothing in the tree to bring up to date.
    if (!node)
        return;
    OnObjectChanged(path.Locate(true), node, false, QString(), GetNodeItemType(node));
}

// ---- settings ---------------------------------------------------------------------------------

void TImportFrame::LoadSettings()
{
    try {
        TImportConfig import;
        // The setters run the change handlers. No file is opened by this while the options page is
        // current, as it is when the constructor calls here.
        SetImportFormat(import.GetFormat());
        SetInputFileName(import.GetInputFile());
        StopOnErrorCheckBox->setChecked(import.GetBoolValue(QStringLiteral("StopOnError"), false));
        TCSVImportConfig csv;
        CSVSettingCtrl->SetColumnsHeader(csv.GetColumnsHeader());
        CSVSettingCtrl->SetRowDelimiter(csv.GetRowDelimiter());
        CSVSettingCtrl->SetFieldDelimiter(csv.GetFieldDelimiter());
        CSVSettingCtrl->SetTextQualifier(csv.GetTextQualifier());
        CSVSettingCtrl->LoadCommon(csv);
        TXMLImportConfig xml;
        XMLSettingCtrl->SetFieldAsAttributes(xml.GetFieldAsAttributes());
        XMLSettingCtrl->LoadCommon(xml);
    } catch (const std::exception &E) {
        // A failure part of the way leaves the remaining controls with the values they had.
        ShowError(E);
    }
}

void TImportFrame::SaveSettings()
{
    try {
        {
            TImportConfig import;
            import.SetFormat(GetImportFormat());
            import.SetInputFile(GetInputFileName());
            import.SetBoolValue(QStringLiteral("StopOnError"), StopOnErrorCheckBox->isChecked());
            import.Flush();
        }
        {
            // Each group has its own block, so one configuration object is gone before the next is
            // made. Both formats are saved, whichever is selected.
            TCSVImportConfig csv;
            csv.SetColumnsHeader(CSVSettingCtrl->GetColumnsHeader());
            csv.SetRowDelimiter(CSVSettingCtrl->GetRowDelimiter());
            csv.SetFieldDelimiter(CSVSettingCtrl->GetFieldDelimiter());
            csv.SetTextQualifier(CSVSettingCtrl->GetTextQualifier());
            CSVSettingCtrl->SaveCommon(csv);
            csv.Flush();
        }
        {
            TXMLImportConfig xml;
            xml.SetFieldAsAttributes(XMLSettingCtrl->GetFieldAsAttributes());
            XMLSettingCtrl->SaveCommon(xml);
            xml.Flush();
        }
    } catch (const std::exception &E) {
        // One try covers the three groups: an error in an earlier one skips those after it, while
        // what was flushed before is not undone here.
        ShowError(E);
    }
}
