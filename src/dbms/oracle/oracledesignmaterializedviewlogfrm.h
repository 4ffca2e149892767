#pragma once

// The designer of an Oracle materialized view log: the master table, storage options and what
// the log records. An existing log shows its options locked and is only extended; a new log is
// named by the server after its table ("MLOG$_" + table).

#include "dbms/oracle/oraclematerializedviewloginfo.h"
#include "shell/designer/designobjectfrm.h"

#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLineEdit;
class QListWidget;
class QTimer;
class TSQLPreviewFrame;

class TOracleDesignMaterializedViewLogFrame : public TDesignObjectFrame
{
    Q_OBJECT
public:
    explicit TOracleDesignMaterializedViewLogFrame(QWidget *AOwner = nullptr);
    ~TOracleDesignMaterializedViewLogFrame() override;

    QWidget *GeneralTab = nullptr;
    QComboBox *TableComboBox = nullptr;
    QComboBox *TablespaceComboBox = nullptr;
    QComboBox *LoggingComboBox = nullptr;
    QComboBox *CacheComboBox = nullptr;
    QComboBox *NewValuesComboBox = nullptr;
    QCheckBox *ParallelCheckBox = nullptr;
    QLineEdit *ParallelEdit = nullptr;
    QGroupBox *WithGroupBox = nullptr;
    QCheckBox *ObjectIDCheckBox = nullptr;
    QCheckBox *PrimaryKeyCheckBox = nullptr;
    QCheckBox *RowIDCheckBox = nullptr;
    QCheckBox *SequenceCheckBox = nullptr;
    QListWidget *FieldsListBox = nullptr;
    QWidget *AdvanceTab = nullptr;
    QCheckBox *ForceOnAlterCheckBox = nullptr;
    QWidget *SQLPreviewTab = nullptr;
    TSQLPreviewFrame *PreviewFrame = nullptr;
    QTimer *IdleTimer = nullptr;

    // The log as last loaded (cleared for a new one): what a save compares with.
    TOracleMaterializedViewLogInfo LoadedInfo;
    // The table last handled by TableComboBoxChange; -2 after Open, so the first change counts.
    int LastTableIndex = -2;
    // One per item of TableComboBox.
    std::vector<TOracleMVLogTableInfo> Tables;

    bool Open() override;
    void UpdateStatus() override;
    void ShowContextHelp() override;
    bool SaveObject(bool IsNew, bool SaveAs) override;
    QStringList GenerateSQL(const QString &Name, bool IsNew, bool SaveAs) override;
    void UpdateCommandStates() override;

    TOracleMaterializedViewLogInfo EditedInfo(const QString &Name) const;
    bool LoadDefinition();

    void IdleTimerTimer();
    void PageControlPageChanged();
    void TableComboBoxChange();
    void TablespaceComboBoxChange();
    void ParallelCheckBoxChange();
    bool ParallelEditKeyPress(QKeyEvent *Key);
    void FieldsListBoxClickCheck();
    void FillFieldsListBox();

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void ReloadObject() override;
    bool PromptsForName() const override;
    QString GetSavedObjectName(const QString &Name) override;
};
