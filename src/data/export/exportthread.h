#pragma once

// Runs an export beside the user interface: the checked tables and views of a folder, each read
// with its own SELECT, or one dataset a page shows, each written to a file of the output folder
// by the exporter the frame made, and packed into a zip archive when asked. It never touches a
// widget: its start, its messages, the overwrite question, the save dialog and error boxes all
// run on the main thread while it waits (core/workerthread.h).

#include "core/sharedtypes.h"
#include "core/workerthread.h"
#include "data/export/exportfields.h"

#include <QString>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class TCustomFileExporter;
class TDataSet;
class TMConnection;
class TMSQLExporter;
class TMReadOnlyQuery;

class TExportThread : public TWorkerThread
{
    Q_OBJECT
public:
    using TStartEvent = std::function<void(TExportThread *Sender)>;
    using TMessageEvent = std::function<void(const QString &Text, bool IsError)>;
    using TTerminateEvent = std::function<void(TExportThread *Sender)>;
    // The overwrite question: true to overwrite.
    using TConfirmOverwriteEvent = std::function<bool(const QString &FileName)>;
    // The save dialog: true with the chosen name in FileName, false when cancelled.
    using TSaveAsEvent = std::function<bool(QString &FileName, const QString &DefaultSuffix,
                                            const QString &Filter, const QString &Directory)>;

    explicit TExportThread(QObject *parent = nullptr);
    ~TExportThread() override;

    TMConnection *Connection = nullptr;
    // The window the work is for: the connections are used in its name while it runs.
    QString BusyCaption;
    // 1 delimited text, 2 XML, 3 INSERT statements, 0 none.
    int Format = 0;
    // Ends with a path delimiter.
    QString OutputDirectory;
    bool CompressInZip = false;
    QString Database;
    QString Schema;
    // Single-dataset mode: the dataset, its file's base name and its table name.
    TDataSet *DataSet = nullptr;
    QString FileBaseName;
    QString TableName;

    // Object-list mode when the list is not empty.
    void SetObjectNames(const TStrArray &Names);
    bool SingleDataSet() const { return m_singleDataSet; }
    // Copies of the maps, index i for object i; a null entry exports every field.
    void SetFieldMaps(const TMExportFieldsArray &Maps);
    // The thread owns the exporter and frees it when its run ends.
    void SetExporter(std::unique_ptr<TCustomFileExporter> Exporter);

    TStartEvent OnStart;
    TMessageEvent OnMessage;
    TTerminateEvent OnTerminate;
    // Default: a message box and a file dialog.
    TConfirmOverwriteEvent OnConfirmOverwrite;
    TSaveAsEvent OnSaveAs;

    // From the main thread: no further object is started and the running exporter stops after
    // its current record (its file is completed and kept).
    void Stop();

    QString GetExportFileName(const QString &BaseName) const;
    QString GetZipFileName(const QString &BaseName) const;

protected:
    void run() override;
    void Execute();
    void ExportObjects(TMReadOnlyQuery &Query);
    void ExportDataset(TDataSet *Dataset, const QString &BaseName, int FieldMapIndex,
                       const QString &Table);
    // The file to write for the base name, asking on the main thread when it exists; empty when
    // the user declined. The exporter's file name is set.
    QString ConfirmFileName(const QString &BaseName);
    // The archive to write, asking the same way when it exists; empty when declined.
    QString ConfirmZipFileName(const QString &BaseName);
    void ReportMessage(const QString &Text, bool IsError);

private:
    // The overwrite question and save dialog for a file; empty when declined.
    QString ConfirmName(const QString &FileName, const QString &Suffix, const QString &Filter);
    void FreeExporter();
    // The columns of a table that INSERT statements leave out or keep by override, from the
    // catalogue.
    void SetComputedColumns(TMSQLExporter &Exporter, const QString &Table);

    TStrArray m_objectNames;
    bool m_singleDataSet = true;
    std::vector<std::unique_ptr<TMExportFields>> m_fieldMaps;
    std::mutex m_exporterLock;
    std::unique_ptr<TCustomFileExporter> m_exporter;
};
