/*
 * Writes an export on a worker thread: run() takes the session, Execute() picks one of two modes,
 * and both end in ExportDataset(), which settles the file names, sets up the exporter and runs it.
 * Either the given dataset is written as it stands, or named objects are read one after another
 * with a SELECT each. Whatever needs the user goes through Synchronize(), and the worker waits for
 * the answer. Stop() reaches the exporter from another thread, so replacing, freeing and
 * cancelling it happen under m_exporterLock. Names, maps and exporter must be set before the
 * start, and a further run needs a new exporter.
 */
#include "data/export/exportthread.h"

#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "data/export/exportfiles.h"
#include "data/export/msqlexporter.h"
#include "data/export/sessiontimezone.h"
#include "data/import/importtargets.h"
#include "platform/dataset/field.h"
#include "resources/uistrings.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <algorithm>
#include <optional>

namespace
{

// Bounds the rows held at a time when a table is read: 2500 rows come as batches of 1000, 1000 and
// 500.
constexpr int ExportBatchRows = 1000;

// The array columns of a query's result, as its own description of its columns names them.
TStrArray ResultArrayColumns(TDataSet *Dataset)
{
    TStrArray names;
    // A dataset of another kind has no such description, so its list stays empty; a column without
    // one is skipped.
    if (auto *query = dynamic_cast<TDBReadOnlyQuery *>(Dataset))
        for (TField *field : query->Fields())
            if (const Access::ColumnInfo *column = query->ColumnInfo(field->Index());
                column && column->nativeType == u"ARRAY")
                names << field->FieldName();
    return names;
}

// The single-precision columns of a query's result, as its server tells them: their values are
// written as the single each one is.
TStrArray ResultSingleColumns(TDataSet *Dataset)
{
    TStrArray names;
    auto *query = dynamic_cast<TDBReadOnlyQuery *>(Dataset);
    // The precision is asked of the connection, so a query without one yields no names.
    if (!query || !query->Connection())
        return names;
    for (TField *field : query->Fields())
        if (const Access::ColumnInfo *column = query->ColumnInfo(field->Index());
            column && field->DataType() == ftFloat &&
            query->Connection()->FloatPrecision(*column) == Access::FloatPrecision::Single)
            names << field->FieldName();
    return names;
}

// How the server described a column of a query's result; null for other datasets.
const Access::ColumnInfo *ResultColumn(TDataSet *Dataset, const TField *Field)
{
    auto *query = dynamic_cast<TDBReadOnlyQuery *>(Dataset);
    return query ? query->ColumnInfo(Field->Index()) : nullptr;
}

// An empty result means the format has no file: ConfirmFileName() then declines before it asks
// anything.
QString Extension(int Format)
{
    switch (Format) {
    case 1:
        return QStringLiteral("txt");
    case 2:
        return QStringLiteral("xml");
    case 3:
        return QStringLiteral("sql");
    default:
        return QString();
    }
}

QString Filter(int Format)
{
    switch (Format) {
    case 1:
        return UIStrings::TextFilesFilter();
    case 2:
        return UIStrings::XMLFileFilter();
    case 3:
        return UIStrings::SQLFilesFilter();
    default:
        return UIStrings::AllFilesFilter();
    }
}

// Stops at one character so that the root "/" survives; "/tmp/out//" becomes "/tmp/out".
QString WithoutTrailingDelimiters(QString Directory)
{
    while (Directory.size() > 1 && (Directory.endsWith(u'/') || Directory.endsWith(u'\\')))
        Directory.chop(1);
    return Directory;
}

// Shows a widget, so it must run on the main thread. No is the default button, and any answer but
// Yes counts as a refusal.
bool AskOverwrite(const QString &FileName)
{
    return QMessageBox::warning(QApplication::activeWindow(), UIStrings::WarningCaption(),
                                UIStrings::FileExistsOverwrite(FileName),
                                QMessageBox::Yes | QMessageBox::No,
                                QMessageBox::No) == QMessageBox::Yes;
}

// FileName goes in as the suggestion and is changed only when the dialog is accepted. Qt's save
// dialog itself asks before an existing file is chosen, so ConfirmName() does not ask again.
bool AskSaveAs(QString &FileName, const QString &Suffix, const QString &Filter,
               const QString &Directory)
{
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(Filter);
    dialog.setDefaultSuffix(Suffix);
    dialog.setDirectory(Directory);
    dialog.selectFile(FileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    FileName = dialog.selectedFiles().constFirst();
    return true;
}

} // namespace

TExportThread::TExportThread(QObject *parent) : TWorkerThread(parent) {}

TExportThread::~TExportThread() = default;

// An empty list switches back to single-dataset mode. The position of a name here is also the
// index of its field map.
void TExportThread::SetObjectNames(const TStrArray &Names)
{
    m_objectNames = Names;
    m_singleDataSet = Names.isEmpty();
}

// Cloning keeps the run apart from later edits to the caller's maps. Null entries are kept, since
// dropping one would shift the maps after it to the wrong objects.
void TExportThread::SetFieldMaps(const TMExportFieldsArray &Maps)
{
    m_fieldMaps.clear();
    for (const TMExportFields *map : Maps)
        m_fieldMaps.emplace_back(map ? static_cast<TMExportFields *>(map->Clone()) : nullptr);
}

void TExportThread::SetExporter(std::unique_ptr<TCustomFileExporter> Exporter)
{
    std::lock_guard<std::mutex> lock(m_exporterLock);
    m_exporter = std::move(Exporter);
}

void TExportThread::FreeExporter()
{
    std::lock_guard<std::mutex> lock(m_exporterLock);
    m_exporter.reset();
}

void TExportThread::Stop()
{
    // The flag goes up first, so the loop over the objects ends even when there is no exporter to
    // cancel. The lock then keeps FreeExporter() from destroying the exporter during Cancel().
    Terminate();
    std::lock_guard<std::mutex> lock(m_exporterLock);
    if (m_exporter)
        m_exporter->Cancel();
}

// With OutputDirectory "/tmp/", Format 2 and a base name "orders" that SafeFileBaseName() leaves
// as it is, the result is "/tmp/orders.xml".
QString TExportThread::GetExportFileName(const QString &BaseName) const
{
    const QString ext = Extension(Format);
    return OutputDirectory + SafeFileBaseName(BaseName) + (ext.isEmpty() ? QString() : u'.' + ext);
}

QString TExportThread::GetZipFileName(const QString &BaseName) const
{
    return OutputDirectory + SafeFileBaseName(BaseName) + QStringLiteral(".zip");
}

void TExportThread::ReportMessage(const QString &Text, bool IsError)
{
    Synchronize([this, Text, IsError] {
        if (OnMessage)
            OnMessage(Text, IsError);
    });
}

// A free name is returned without a question. For an existing file, Yes keeps the name, No leads
// to the save dialog, and cancelling that gives an empty result.
QString TExportThread::ConfirmName(const QString &FileName, const QString &Suffix,
                                   const QString &Filter)
{
    if (!QFile::exists(FileName))
        return FileName;
    QString result;
    // Capturing the locals by reference works only because Synchronize() returns after the lambda
    // has run.
    Synchronize([&] {
        const bool overwrite =
            OnConfirmOverwrite ? OnConfirmOverwrite(FileName) : AskOverwrite(FileName);
        if (overwrite) {
            result = FileName;
            return;
        }
        QString chosen = FileName;
        const QString directory = WithoutTrailingDelimiters(OutputDirectory);
        const bool saved = OnSaveAs ? OnSaveAs(chosen, Suffix, Filter, directory)
                                    : AskSaveAs(chosen, Suffix, Filter, directory);
        if (saved)
            result = chosen;
    });
    return result;
}

QString TExportThread::ConfirmFileName(const QString &BaseName)
{
    {
        // The lock ends with this block on purpose. ConfirmName() waits for the main thread, and
        // if that thread sat in Stop() waiting for the same mutex, neither would go on.
        std::lock_guard<std::mutex> lock(m_exporterLock);
        if (!m_exporter || Extension(Format).isEmpty())
            return QString();
    }
    const QString name =
        ConfirmName(GetExportFileName(BaseName), Extension(Format), Filter(Format));
    if (!name.isEmpty()) {
        std::lock_guard<std::mutex> lock(m_exporterLock);
        m_exporter->FileName = name;
    }
    return name;
}

QString TExportThread::ConfirmZipFileName(const QString &BaseName)
{
    return ConfirmName(GetZipFileName(BaseName), QStringLiteral("zip"),
                       UIStrings::ZipFilesFilter());
}

// The session is released before OnTerminate is called, so the handler finds it free. OnTerminate
// also comes when Execute() returned early for an unknown format, although OnStart did not.
void TExportThread::run()
{
    TSessionUse use(Connection, BusyCaption);
    Execute();
    use.Release();
    Synchronize([this] {
        if (OnTerminate)
            OnTerminate(this);
    });
}

void TExportThread::Execute()
{
    if (Format < 1 || Format > 3)
        return;
    Synchronize([this] {
        if (OnStart)
            OnStart(this);
    });
    // No exception leaves the thread: it is shown on the main thread.
    bool failed = false;
    try {
        // Non-null only for INSERT statements, so the other formats skip the lookups of zones,
        // styles and array columns.
        auto *sql = Format == 3 ? dynamic_cast<TMSQLExporter *>(m_exporter.get()) : nullptr;
        if (m_singleDataSet) {
            if (sql) {
                sql->ArrayColumns = ResultArrayColumns(DataSet);
                // The rows were read in the session's zone of that time, which the driver
                // noted with the columns where it could.
                bool timestamps = false;
                QString readZone;
                if (DataSet)
                    for (const TField *field : DataSet->Fields())
                        if (field->DataType() == ftTimeStamp) {
                            timestamps = true;
                            // The last described timestamp column decides the zone; without one,
                            // readZone stays empty.
                            if (const Access::ColumnInfo *column = ResultColumn(DataSet, field))
                                readZone = column->timeZone;
                        }
                if (timestamps)
                    sql->TimestampToUtc = SessionTimeZone::TimestampsToUtc(Connection, readZone);
                // A user's statement is printed in the user's date and interval styles.
                if (DataSet)
                    for (const TField *field : DataSet->Fields())
                        if (const Access::ColumnInfo *column = ResultColumn(DataSet, field)) {
                            // One described column is enough, as the styles are taken to hold for
                            // the whole result.
                            sql->DateStyle = column->dateStyle;
                            sql->IntervalStyle = column->intervalStyle;
                            break;
                        }
            }
            // Index 0 means that the first entry of the field maps, if there is one, belongs to
            // the single dataset.
            ExportDataset(DataSet, FileBaseName, 0, TableName);
        } else {
            // A script's TIMESTAMP values are read in the zone it states.
            std::optional<TUtcReading> utc;
            // The optional leaves the session's zone alone for text and XML. It is declared before
            // the query, so the query is destroyed first on leaving the block.
            if (sql)
                utc.emplace(Connection);
            // Tables are read in batches, each released when written: memory stays flat
            // whatever the table's size.
            TMReadOnlyQuery query(Connection);
            query.BatchRows = ExportBatchRows;
            query.Unidirectional = true;
            query.BulkRead = true;
            try {
                ExportObjects(query);
            } catch (...) {
                // The session is free again before it gets its zone back.
                query.Close();
                throw;
            }
        }
    } catch (const std::exception &E) {
        failed = true;
        // Freed before the error box, which holds this thread until the user closes it; a Stop()
        // in the meantime finds nothing to cancel.
        FreeExporter();
        // The application's own exceptions carry a QString; the text of others is read as UTF-8.
        const QString message = dynamic_cast<const Exception *>(&E)
                                    ? static_cast<const Exception &>(E).message()
                                    : QString::fromUtf8(E.what());
        Synchronize([message] { ShowError(message); });
    } catch (...) {
        failed = true;
        FreeExporter();
        Synchronize([] { ShowError(UIStrings::ExportUnknownError()); });
    }
    // Frees the exporter after a normal run; after a caught exception it is already gone and this
    // does nothing.
    FreeExporter();
    // A run that an error or the user ended left objects out: it is not called finished.
    ReportMessage(failed || Terminated() ? UIStrings::ExportStopped() : UIStrings::ExportFinished(),
                  false);
}

void TExportThread::ExportObjects(TMReadOnlyQuery &Query)
{
    if (!Connection)
        return;
    const TDatabaseKind kind = Connection->DatabaseKind();
    for (int i = 0; i < m_objectNames.size(); ++i) {
        if (Terminated())
            break;
        const QString &name = m_objectNames[i];
        // These facts belong to one table, so they are looked up again for each object and replace
        // those of the one before.
        if (auto *sql = dynamic_cast<TMSQLExporter *>(m_exporter.get()); sql && Format == 3)
            SetComputedColumns(*sql, name);
        Query.SetSQL(QStringLiteral("SELECT * FROM ") +
                     QuoteQualifiedName({Database, Schema, name}, kind));
        Query.Reopen();
        // When the user declines a file name, this returns without writing and the loop goes on
        // with the next object.
        ExportDataset(&Query, name, i, name);
        Query.Close();
    }
}

void TExportThread::SetComputedColumns(TMSQLExporter &Exporter, const QString &Table)
{
    const TImportTargetColumns columns =
        ComputedColumnsListing(Connection, Database, Schema, Table);
    Exporter.ComputedColumns = ComputedColumnNames(columns);
    // Names are appended below, so without the clearing the array columns of earlier tables would
    // pile up.
    Exporter.ArrayColumns.clear();
    for (const TImportTargetColumn &c : columns)
        if (c.Array)
            Exporter.ArrayColumns << c.Name;
    // One such column is enough, as the clause covers the whole INSERT. The result is assigned
    // either way, so a table without one resets the flag.
    Exporter.OverridingSystemValue =
        std::any_of(columns.begin(), columns.end(),
                    [](const TImportTargetColumn &C) { return C.IdentityAlways; });
}

// Both file names are settled before anything is written, so declining either leaves no file of
// this object behind. A missing exporter or a closed dataset ends the call silently.
void TExportThread::ExportDataset(TDataSet *Dataset, const QString &BaseName, int FieldMapIndex,
                                  const QString &Table)
{
    {
        std::lock_guard<std::mutex> lock(m_exporterLock);
        if (!m_exporter || !Dataset || !Dataset->Active())
            return;
    }
    const QString fileName = ConfirmFileName(BaseName);
    if (fileName.isEmpty())
        return;
    QString zipName;
    if (CompressInZip) {
        zipName = ConfirmZipFileName(BaseName);
        if (zipName.isEmpty())
            return;
    }
    // Used without the lock from here on: held during Execute(), it would block Stop() until the
    // whole object was written. The pointer stays valid because this thread frees the exporter
    // only after the export.
    TCustomFileExporter *exporter = m_exporter.get();
    exporter->StopRequested = [this] { return Terminated(); };
    exporter->Dataset = Dataset;
    if (auto *sql = dynamic_cast<TMSQLExporter *>(exporter); sql && Format == 3) {
        sql->FormatSettings().TableName = Table;
        sql->SingleColumns = ResultSingleColumns(Dataset);
    }
    // Without a map every field goes out, also after an object that had one.
    exporter->ExportFields.Clear();
    // An index without an entry, or with a null one, leaves ExportFields empty.
    if (FieldMapIndex >= 0 && FieldMapIndex < int(m_fieldMaps.size()) &&
        m_fieldMaps[size_t(FieldMapIndex)])
        m_fieldMaps[size_t(FieldMapIndex)]->ApplyTo(exporter->ExportFields);
    ReportMessage(UIStrings::ExportingObject(Table.isEmpty() ? BaseName : Table), false);
    exporter->Execute();
    // A stopped export is packed too, with the rows written so far. The plain file is removed only
    // after ZipSingleFile() returns, so it stays if that throws.
    if (CompressInZip) {
        ZipSingleFile(zipName, fileName);
        QFile::remove(fileName);
    }
}
