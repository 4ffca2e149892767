#pragma once

// The designer of an Oracle tablespace: its type, data or temp files with their autoextend
// settings, block size, extent and segment management, default storage, logging, flashback,
// retention and group. Only the controls that fit the type are shown.

#include "dbms/oracle/oracletablespaceinfo.h"
#include "shell/designer/designobjectfrm.h"
#include "shell/designer/gridcelldata.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QTimer;
class TMStringGrid;
class TSQLPreviewFrame;

// A data-file row: the file's name as loaded (Name) and its autoextend settings.
class TOracleDataFileData : public TGridCellData
{
public:
    using TGridCellData::TGridCellData;
    QString AutoExtend;
    QString NextSize;
    QString MaxSize;
    TOracleDataFileData *Clone() const override;
};

class TOracleDesignTablespaceFrame : public TDesignObjectFrame
{
    Q_OBJECT
public:
    explicit TOracleDesignTablespaceFrame(QWidget *AOwner = nullptr);
    ~TOracleDesignTablespaceFrame() override;

    enum TFileCol { fcName = 1, fcSize, fcReuse };

    QWidget *GeneralTab = nullptr;
    QLabel *TablespaceTypeLabel = nullptr;
    QComboBox *TablespaceTypeComboBox = nullptr;
    QLabel *DataFileTypeLabel = nullptr;
    QComboBox *DataFileTypeComboBox = nullptr;
    QToolButton *AddFileBtn = nullptr;
    QToolButton *DeleteFileBtn = nullptr;
    TMStringGrid *DataFilesGrid = nullptr;
    QMenu *DataFilePopupMenu = nullptr;
    QAction *ResetDataFileMenu = nullptr;
    QGroupBox *FilePropertiesGroupBox = nullptr;
    QLabel *FileAutoExtendLabel = nullptr;
    QComboBox *FileAutoExtendComboBox = nullptr;
    QLabel *FileNextSizeLabel = nullptr;
    QLineEdit *FileNextSizeEdit = nullptr;
    QLabel *FileMaxSizeLabel = nullptr;
    QComboBox *FileMaxSizeComboBox = nullptr;

    QWidget *StorageTab = nullptr;
    QWidget *BlockSizeRow = nullptr;
    QLabel *BlockSizeLabel = nullptr;
    QComboBox *BlockSizeComboBox = nullptr;
    QLabel *BlockSizeUnitLabel = nullptr;
    QGroupBox *ExtentManagementGroupBox = nullptr;
    QLabel *ExtentModeLabel = nullptr;
    QComboBox *ExtentModeComboBox = nullptr;
    QLabel *LocalExtentLabel = nullptr;
    QComboBox *LocalExtentComboBox = nullptr;
    QLabel *UniformSizeLabel = nullptr;
    QLineEdit *UniformSizeEdit = nullptr;
    QWidget *MinExtentSizeRow = nullptr;
    QLabel *MinExtentSizeLabel = nullptr;
    QLineEdit *MinExtentSizeEdit = nullptr;
    QWidget *SegmentManagementRow = nullptr;
    QLabel *SegmentManagementLabel = nullptr;
    QComboBox *SegmentManagementComboBox = nullptr;
    QGroupBox *StorageGroupBox = nullptr;
    QComboBox *TableCompressionComboBox = nullptr;
    QLineEdit *StorageInitialSizeEdit = nullptr;
    QLineEdit *StorageNextSizeEdit = nullptr;
    QLineEdit *StorageMinExtentsEdit = nullptr;
    QComboBox *StorageMaxExtentsComboBox = nullptr;
    QLineEdit *StoragePctIncreaseEdit = nullptr;

    QWidget *AdvanceTab = nullptr;
    QWidget *FlashbackRow = nullptr;
    QComboBox *FlashbackComboBox = nullptr;
    QWidget *LoggingRow = nullptr;
    QComboBox *LoggingComboBox = nullptr;
    QCheckBox *ForceLoggingCheckBox = nullptr;
    QCheckBox *OfflineCheckBox = nullptr;
    QWidget *RetentionRow = nullptr;
    QComboBox *RetentionComboBox = nullptr;
    QWidget *TablespaceGroupRow = nullptr;
    QLineEdit *TablespaceGroupEdit = nullptr;

    QWidget *SQLPreviewTab = nullptr;
    TSQLPreviewFrame *PreviewFrame = nullptr;
    QTimer *IdleTimer = nullptr;

    // The tablespace as last loaded (cleared for a new one): what a save compares with.
    TOracleTablespaceInfo LoadedInfo;

    void SetModified(bool Value) override;
    bool GetModified() const override;
    void UpdateStatus() override;
    bool Open() override;
    void ShowContextHelp() override;
    bool SaveObject(bool IsNew, bool SaveAs) override;
    // Sizes and counts that are not numbers, and changes the server cannot make, are refused
    // with a message before any statement is made.
    QStringList GenerateSQL(const QString &Name, bool IsNew, bool SaveAs) override;
    void UpdateCommandStates() override;

    void IdleTimerTimer();
    void TablespaceTypeComboBoxChange();
    void DataFileTypeComboBoxChange();
    void AddFileBtnClick();
    void DeleteFileBtnClick();
    void DataFilesGridRowSelectChanged(int OldRow, int NewRow);
    void DataFilesGridContextPopup(const QPoint &Position);
    void ResetDataFileMenuClick();
    void FileAutoExtendComboBoxChange();
    void FileNextSizeEditChange();
    void FileMaxSizeComboBoxChange();
    void ExtentModeComboBoxChange();
    void LocalExtentComboBoxChange();
    void BlockSizeComboBoxChange();
    void PageControlPageChanged();

    bool LoadDefinition();
    TOracleTablespaceInfo EditedInfo(const QString &Name) const;

protected:
    void ReloadObject() override;

private:
    TOracleDataFileData *SelectedFileData() const;
    void ShowFileProperties(const TOracleDataFileData *Data);
    // Enables the uniform size and the minimum extent by the extent mode and allocation.
    void EnableExtentControls();
};
