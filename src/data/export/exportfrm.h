#pragma once

// The export frame: the format, the output folder and zip choice with the format's settings, the
// objects to export with a field map each (or the fields of one dataset), the settings stored in
// config.xml, and the start and stop of the export thread.

#include "core/sharedtypes.h"
#include "data/export/exportfields.h"
#include "shell/connectionfrm.h"

#include <QPointer>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QSplitter;
class QTabWidget;
class TCSVSettingFrame;
class TCustomFileExporter;
class TDataSet;
class TExportThread;
class TMCSVExporter;
class TMSQLExporter;
class TMSimpleXMLExporter;
class TMStringGrid;
class TSQLSettingFrame;
class TXMLSettingFrame;

class TExportFrame : public TConnectionFrame
{
    Q_OBJECT
public:
    using TMessageEvent = std::function<void(const QString &Text, bool IsError)>;

    explicit TExportFrame(QWidget *AOwner = nullptr);
    ~TExportFrame() override;

    QWidget *ExportFormatPanel = nullptr;
    QComboBox *ExportFormatComboBox = nullptr;
    // Which rows an export of objects writes (not shown for one dataset: the rows it holds).
    QLabel *RowsNoteLabel = nullptr;
    QTabWidget *ExportPageControl = nullptr;
    QWidget *OptionsTab = nullptr;
    QGroupBox *OutputGroupBox = nullptr;
    QLineEdit *OutputDirEdit = nullptr;
    QCheckBox *ToZipCheckBox = nullptr;
    TCSVSettingFrame *CSVSettingCtrl = nullptr;
    TXMLSettingFrame *XMLSettingCtrl = nullptr;
    TSQLSettingFrame *SQLSettingCtrl = nullptr;
    QWidget *DataSetTab = nullptr;
    QSplitter *DatasetSplitter = nullptr;
    TMStringGrid *DatasetGrid = nullptr;
    QWidget *FieldMapPanel = nullptr;
    TMStringGrid *ExportFieldsGrid = nullptr;
    QMenu *ObjectsPopupMenu = nullptr;
    QMenu *FieldsPopupMenu = nullptr;

    TMessageEvent OnMessage;

    bool GetSingleDataSet() const { return FSingleDataSet; }
    void SetSingleDataSet(bool Value);
    bool IsRunning() const { return FRunning; }
    // A missing or closed dataset is dropped.
    void SetDataSet(TDataSet *Value);
    TDataSet *GetDataSet() const { return FDataSet; }
    QString GetObjectName() const override;
    void SetObjectName(const QString &Name) override;

    // The tables and views of the frame's container, each unchecked with an empty field map.
    void LoadObjects();
    // Checks the first row of each name (the others unchecked); the first found becomes current.
    void SelectObjects(const TStrArray &Names);
    void SelectNodes(const TNodeArray &Nodes);
    // The fields of an object row; an empty map is listed first (all selected for a checked row).
    void ShowFields(int Row);
    void ListColumns(TMExportFields *Map, const QString &Name);

    // 1 delimited text, 2 XML, 3 INSERT statements, 0 none.
    int GetExportFormat() const;
    void SetExportFormat(int Value);
    // With a trailing "/" when not empty.
    QString GetOutputDirectory() const;
    void SetOutputDirectory(const QString &Value);
    bool GetCompressInZip() const;
    void SetCompressInZip(bool Value);
    TStrArray GetCheckedObjectNames() const;
    TMExportFieldsArray GetFieldMaps() const;

    bool ValidateSettings();
    void StartExport();
    void StopExport();
    void SaveSettings();
    void LoadSettings();
    void ApplyCSVSettings(TMCSVExporter *Exporter);
    void ApplyXMLSettings(TMSimpleXMLExporter *Exporter);
    void ApplySQLSettings(TMSQLExporter *Exporter);

    // The running export, if any.
    TExportThread *Thread() const;

    // Handlers.
    void ExportFormatComboBoxSelect();
    void DatasetGridRowSelectChanged(int OldRow, int NewRow);
    void DatasetGridSetCheckboxState(int Col, int Row, bool Checked);
    void DatasetGridDblClick();
    void DatasetGridContextPopup(const QPoint &Pos);
    void SelAllObjectsMenuClick();
    void UnselAllObjectsMenuClick();
    void ExportFieldsGridSetCheckboxState(int Col, int Row, bool Checked);
    void ExportFieldsGridEditingDone(int Col, int Row, const QString &Text);
    void ExportFieldsGridContextPopup(const QPoint &Pos);
    void SelAllFieldsMenuClick();
    void UnselAllFieldsMenuClick();
    void OutputDirButtonClick();
    void ExportStarted();
    void ExportFinished();

private:
    void BuildOptionsTab();
    void BuildDataSetTab();
    // The map of an object row (single-dataset mode: the frame's own), none outside the rows.
    TMExportFields *FieldMapOfRow(int Row) const;
    TMExportFields *CurrentFieldMap() const;
    bool IsObjectRow(int Row) const;
    void SetRowChecked(int Row, bool Checked);
    bool RowChecked(int Row) const;
    void AppendObjectRow(const QString &Name, const QString &Type);
    void ShowFieldRows(const TMExportFields *Map);
    void Warn(const QString &Text);

    bool FSingleDataSet = false;
    bool FRunning = false;
    TDataSet *FDataSet = nullptr;
    std::unique_ptr<TMExportFields> FFieldMap;
    QPointer<TExportThread> FThread;
};
