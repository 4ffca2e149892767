#pragma once

// The designer of an Oracle materialized view: its query, build and storage options, index,
// refresh schedule, comment and grants. An existing view whose query stays is changed with
// ALTER statements; otherwise it is dropped and created anew.

#include "dbms/oracle/oraclematerializedviewinfo.h"
#include "shell/designer/designobjectfrm.h"

class QCheckBox;
class TBaseQuery;
class TMConnection;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QTimer;
class TCommentFrame;
class TMDateTimeEdit;
class TPrivilegesFrame;
class TSQLPreviewFrame;
class TSynEditFrame;

// Each box cleared, an empty item, then the tablespaces: every one for a DBA, those of
// USER_TABLESPACES for anyone else (the DBA views are not theirs to read).
void FillOracleTablespaces(TBaseQuery *Query, TMConnection *Connection,
                           const QList<QComboBox *> &Boxes);

// A drop-down list named Name whose first item is the empty choice, then Items.
QComboBox *OracleChoiceBox(QWidget *Parent, const QString &Name, const QStringList &Items);
// Selects Value; a value the list lacks leaves it on the empty choice.
void SelectOracleChoice(QComboBox *Box, const QString &Value);

class TOracleDesignMaterializedViewFrame : public TDesignObjectFrame
{
    Q_OBJECT
public:
    explicit TOracleDesignMaterializedViewFrame(QWidget *AOwner = nullptr);
    ~TOracleDesignMaterializedViewFrame() override;

    QWidget *DefinitionTab = nullptr;
    TSynEditFrame *DefinitionFrame = nullptr;
    QWidget *AdvanceTab = nullptr;
    QLabel *BuildModeLabel = nullptr;
    QComboBox *BuildModeComboBox = nullptr;
    QLabel *ReducedPrecisionLabel = nullptr;
    QComboBox *ReducedPrecisionComboBox = nullptr;
    QCheckBox *ForUpdateCheckBox = nullptr;
    QComboBox *QueryRewriteComboBox = nullptr;
    QLabel *TablespaceLabel = nullptr;
    QComboBox *TablespaceComboBox = nullptr;
    QLabel *LoggingLabel = nullptr;
    QComboBox *LoggingComboBox = nullptr;
    QGroupBox *PhysicalGroupBox = nullptr;
    QLabel *PCTFreeLabel = nullptr;
    QLineEdit *PCTFreeEdit = nullptr;
    QLabel *PCTUsedLabel = nullptr;
    QLineEdit *PCTUsedEdit = nullptr;
    QLabel *InitTransLabel = nullptr;
    QLineEdit *InitTransEdit = nullptr;
    QLabel *CompressLabel = nullptr;
    QComboBox *CompressComboBox = nullptr;
    QLabel *CacheLabel = nullptr;
    QComboBox *CacheComboBox = nullptr;
    QLabel *ParallelLabel = nullptr;
    QComboBox *ParallelComboBox = nullptr;
    QCheckBox *DegreeCheckBox = nullptr;
    QLineEdit *DegreeEdit = nullptr;
    QGroupBox *IndexGroupBox = nullptr;
    QComboBox *UsingIndexComboBox = nullptr;
    QLabel *IndexTablespaceLabel = nullptr;
    QComboBox *IndexTablespaceComboBox = nullptr;
    QLabel *IndexInitTransLabel = nullptr;
    QLineEdit *IndexInitTransEdit = nullptr;
    QWidget *RefreshTab = nullptr;
    QComboBox *RefreshModeComboBox = nullptr;
    QLabel *RefreshMethodLabel = nullptr;
    QComboBox *RefreshMethodComboBox = nullptr;
    QCheckBox *RefreshStartWithCheckBox = nullptr;
    TMDateTimeEdit *RefreshStartWithDateTimePicker = nullptr;
    QCheckBox *RefreshNextCheckBox = nullptr;
    TMDateTimeEdit *RefreshNextDateTimePicker = nullptr;
    QLabel *RefreshIntervalLabel = nullptr;
    QLineEdit *RefreshIntervalEdit = nullptr;
    QLabel *RefreshWithLabel = nullptr;
    QComboBox *RefreshWithComboBox = nullptr;
    QLabel *RefreshConstraintsLabel = nullptr;
    QComboBox *RefreshConstraintsComboBox = nullptr;
    QGroupBox *RollbackGroupBox = nullptr;
    QComboBox *RefreshRollbackSegmentTypeComboBox = nullptr;
    QLabel *RefreshRollbackSegmentNameLabel = nullptr;
    QLineEdit *RefreshRollbackSegmentNameEdit = nullptr;
    QCheckBox *RefreshDefaultRollbackCheckBox = nullptr;
    QWidget *CommentTab = nullptr;
    TCommentFrame *ComFrm = nullptr;
    QWidget *SecurityTab = nullptr;
    TPrivilegesFrame *MVPrivilegesFrame = nullptr;
    QWidget *SQLPreviewTab = nullptr;
    TSQLPreviewFrame *PreviewFrame = nullptr;
    QTimer *IdleTimer = nullptr;

    // The view as last loaded (cleared for a new one): what a save compares with.
    TOracleMaterializedViewInfo LoadedInfo;

    bool Open() override;
    void SetModified(bool Value) override;
    bool GetModified() const override;
    void UpdateStatus() override;
    void ShowContextHelp() override;
    bool SaveObject(bool IsNew, bool SaveAs) override;
    QStringList GenerateSQL(const QString &Name, bool IsNew, bool SaveAs) override;
    void UpdateCommandStates() override;

    // The record the controls describe, named Name in the page's schema.
    TOracleMaterializedViewInfo EditedInfo(const QString &Name) const;
    bool LoadDefinition();

    void IdleTimerTimer();
    void PageControlPageChanged();
    void SynEditChange();
    void BuildModeComboBoxChange();
    void ParallelComboBoxChange();
    void DegreeCheckBoxChange();
    void UsingIndexComboBoxChange();
    void RefreshModeComboBoxChange();
    void RefreshDefaultRollbackCheckBoxChange();
    // Digits, "." and the editing keys pass; true when the key is dropped.
    bool PCTFreeEditKeyPress(QKeyEvent *Key);

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void ReloadObject() override;
    // A re-create whose CREATE failed after the DROP ran puts the loaded view back.
    bool RestoreAfterFailedSave(bool IsNew, bool SaveAs, int Executed) override;

private:
    QString QueryText() const;
    void EnableDates();
};
