#pragma once

// The import frame: the format, the file and the value formats on its Options tab; the target
// table, for XML the row element, and which target column takes which source field on its
// Dataset tab. The reader is opened lazily, when the Dataset tab is shown or the import starts;
// while an import runs the frame's controls are disabled and nothing replaces the reader.

#include "data/import/datapacketreader.h"
#include "data/import/importtargets.h"
#include "data/import/importthread.h"
#include "data/import/xmldatapacketreader.h"
#include "shell/connectionfrm.h"

#include <QDateTime>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QProgressDialog;
class QTabWidget;
class QToolButton;
class TCSVSettingFrame;
class TMStringGrid;
class TXMLSettingFrame;

class TImportFrame : public TConnectionFrame
{
    Q_OBJECT
public:
    using TMessageEvent = std::function<void(const QString &Text, bool IsError)>;
    using TProgressEvent = std::function<void(qint64 Rows)>;

    // Format codes.
    static constexpr int FormatNone = 0;
    static constexpr int FormatCSV = 1;
    static constexpr int FormatXML = 2;
    // Grid columns.
    static constexpr int CheckCol = 0;
    static constexpr int TargetCol = 1;
    static constexpr int SourceCol = 2;

    explicit TImportFrame(QWidget *AOwner = nullptr);
    // Stops a running import and waits for it: the reader it reads goes with the frame.
    ~TImportFrame() override;

    QWidget *ImportFormatPanel = nullptr;
    QComboBox *ImportFormatComboBox = nullptr;
    QTabWidget *ImportPageControl = nullptr;
    QWidget *OptionsTab = nullptr;
    QWidget *DataSetTab = nullptr;
    QLineEdit *InputFileEdit = nullptr;
    QToolButton *InputFileButton = nullptr;
    QCheckBox *StopOnErrorCheckBox = nullptr;
    TXMLSettingFrame *XMLSettingCtrl = nullptr;
    TCSVSettingFrame *CSVSettingCtrl = nullptr;
    QWidget *XMLRowIdentifierPanel = nullptr;
    QComboBox *RowIdentifiersComboBox = nullptr;
    QWidget *TragetTablePanel = nullptr;
    QComboBox *TargetTableComboBox = nullptr;
    TMStringGrid *ImportFieldsGrid = nullptr;
    QMenu *FieldsPopupMenu = nullptr;
    QAction *SelAllFieldsMenu = nullptr;
    QAction *UnselAllFieldsMenu = nullptr;
    // The file dialog's filter of the current format.
    QString InputFileFilter;

    TMessageEvent OnMessage;
    TProgressEvent OnProgress;

    bool ReaderOpened = false;
    bool RowIdentifiersLoaded = false;
    bool XMLFieldsLoaded = false;
    bool CSVFieldsLoaded = false;
    bool CSVReloadNeeded = false;

    TMDataPacketReader *Reader() const { return m_reader.get(); }
    // From the start of an import to the end of its thread.
    bool Busy() const { return m_busy; }
    // What the last import did.
    const TImportResult &LastResult() const { return m_lastResult; }

    // The preset table; the frame keeps it, no caption changes.
    QString GetObjectName() const override;
    void SetObjectName(const QString &Name) override;

    int GetImportFormat() const;
    void SetImportFormat(int Code);
    QString GetInputFileName() const;
    void SetInputFileName(const QString &Name);
    QString GetTargetTableName() const;
    TXMLRowCandidate GetSelectedRowNode() const;
    void SelectTargetTable(const QString &Name);
    QStringList &GetSourcePickList();

    // Target tables and their columns (importtargets.cpp).
    void LoadObjects();
    void ListColumns(const QString &Table);
    void ListMySQLTables();
    void ListPostgreSQLTables();
    void ListOracleTables();
    void ListFirebirdTables();
    void ListSQLiteTables();
    void ListMySQLColumns(const QString &Table);
    void ListPostgreSQLColumns(const QString &Table);
    void ListOracleColumns(const QString &Table);
    void ListFirebirdColumns(const QString &Table);
    void ListSQLiteColumns(const QString &Table);

    // Files at least this large are opened on a worker, with progress and Cancel, while the
    // window stays usable; smaller ones at once.
    static inline qint64 BackgroundOpenBytes = qint64(4) << 20;
    // Opens the reader of the input file; false when it is not open now (also while it is
    // opened on a worker, which then goes on with what was asked).
    bool OpenReader();
    // A file is being opened on a worker.
    bool Opening() const { return m_opening != nullptr; }
    QProgressDialog *OpenProgress() const { return m_openProgress; }
    // Gives up the opening on the worker: no reader, nothing asked of it happens.
    void CancelOpen();
    bool PrepareCSVDataset();
    bool PrepareXMLDataset();
    bool FillRowIdentifiers();
    bool SelectRowNode();
    bool FillCSVSourceFields();
    void ClearSourceFields();
    void MatchSourceFields();
    std::unique_ptr<TImportFieldDefs> BuildFieldDefs() const;
    std::unique_ptr<TImportFormatSettings> GetFormatSettings() const;
    bool ValidateSettings();
    void StartImport();
    void Stop();
    void LoadSettings();
    void SaveSettings();

    // Handlers.
    void ImportFormatComboBoxSelect();
    void ImportPageControlPageChanged();
    void InputFileEditChange();
    void RowDelimiterComboBoxChange();
    void ColumnsHeaderCheckBoxChange();
    void FieldAsAttributesCheckBoxChange();
    void RowIdentifiersComboBoxChange();
    void TargetTableComboBoxChange();
    void SelAllFieldsMenuClick();
    void UnselAllFieldsMenuClick();
    void InputFileButtonClick();
    void ImportFieldsGridSelectEditor(QObject *Sender, int ACol, int ARow, QWidget *&Editor);
    void ImportStarted();
    void ImportFinished();
    void NotifyTableChanged();

private:
    // Runs a listing's fill and shows its error.
    void ListSafely(const std::function<void()> &Fill);
    // One grid row per listed column.
    void AddColumnRows(const TImportTargetColumns &Columns);
    void SetControlsEnabled(bool Enabled);
    void Warn(const QString &Message, QWidget *Tab, QWidget *Focus);

    struct TOpenJob;
    using TReaderFactory = std::function<std::unique_ptr<TMDataPacketReader>(
        const std::function<bool(qint64 Done, qint64 Total)> &Progress)>;
    void OpenInBackground(TReaderFactory Make, int Format);
    void OpenFinished(const std::shared_ptr<TOpenJob> &Job, int Format);
    // What follows a reader's open.
    void ReaderReady(int Format);
    bool LargeInputFile() const;
    // The input file as it stands on disk: a file saved again (or replaced) since the reader
    // read it differs in one of these.
    struct TFileStamp {
        QDateTime Modified, Changed;
        qint64 Size = -1;
        bool operator==(const TFileStamp &) const = default;
    };
    TFileStamp InputFileStamp() const;

    std::unique_ptr<TMDataPacketReader> m_reader;
    TFileStamp m_readerStamp;
    // The opening that counts, and every worker not yet joined.
    std::shared_ptr<TOpenJob> m_opening;
    std::vector<std::shared_ptr<TOpenJob>> m_openJobs;
    QPointer<QProgressDialog> m_openProgress;
    bool m_startAfterOpen = false;
    QList<TXMLRowCandidate> m_rowCandidates;
    QPointer<TImportThread> m_thread;
    TImportResult m_lastResult;
    QString m_objectName;
    bool m_busy = false;
};
