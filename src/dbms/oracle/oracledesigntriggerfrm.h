#pragma once

// The designer of an Oracle trigger on a table, a view, a schema or the database: the rows
// each kind uses (target, timing, events, level, condition, nested-table column, UPDATE OF
// columns), the body, the REFERENCING names and the enabled state. A save with no event
// ticked is refused with a message.

#include "dbms/oracle/oracletriggerinfo.h"
#include "shell/designer/designobjectfrm.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QTimer;
class TSQLPreviewFrame;
class TSynEditFrame;

class TOracleDesignTriggerFrame : public TDesignObjectFrame
{
    Q_OBJECT
public:
    explicit TOracleDesignTriggerFrame(QWidget *AOwner = nullptr);

    QWidget *GeneralTab = nullptr;
    QComboBox *TriggerTypeComboBox = nullptr;
    QLabel *SchemaLabel = nullptr;
    QComboBox *SchemaComboBox = nullptr;
    QLabel *TargetLabel = nullptr;
    QComboBox *TargetComboBox = nullptr;
    QLabel *FireLabel = nullptr;
    QComboBox *FireComboBox = nullptr;
    QLabel *EventsLabel = nullptr;
    QListWidget *EventsListBox = nullptr;
    QLabel *ForEachLabel = nullptr;
    QComboBox *ForEachComboBox = nullptr;
    QLabel *ConditionLabel = nullptr;
    QLineEdit *ConditionEdit = nullptr;
    QLabel *NestedFieldLabel = nullptr;
    QComboBox *NestedFieldComboBox = nullptr;
    QLabel *UpdateOfFieldsLabel = nullptr;
    QListWidget *UpdateOfFieldsListBox = nullptr;
    QWidget *DefinitionTab = nullptr;
    TSynEditFrame *DefinitionFrame = nullptr;
    QWidget *AdvanceTab = nullptr;
    QLineEdit *ReferencingNewEdit = nullptr;
    QLineEdit *ReferencingOldEdit = nullptr;
    QLineEdit *ReferencingParentEdit = nullptr;
    QCheckBox *EnableCheckBox = nullptr;
    QWidget *PreviewTab = nullptr;
    TSQLPreviewFrame *PreviewFrame = nullptr;
    QTimer *IdleTimer = nullptr;

    TOracleTriggerInfo TriggerInfo;
    int TriggerTypeIndex = -1;
    int SchemaIndex = -1;
    int TargetIndex = -1;

    void UpdateStatus() override;
    bool Open() override;
    void ShowContextHelp() override;
    bool SaveObject(bool IsNew, bool SaveAs) override;
    QStringList GenerateSQL(const QString &Name, bool IsNew, bool SaveAs) override;
    // Nothing to preview until an event is ticked.
    QStringList GetPreviewSQL(bool Full) override;

    TOracleTriggerInfo BuildTriggerInfo(const QString &Name) const;
    bool LoadDefinition();

    void IdleTimerTimer();
    void PageControlPageChanged();
    void TriggerTypeComboBoxChange();
    void SchemaComboBoxChange();
    void TargetComboBoxChange();
    void FireComboBoxChange();
    void EventsListBoxClickCheck();
    void UpdateOfFieldsListBoxClickCheck();

protected:
    void ReloadObject() override;
    QString GetScriptDelimiter() const override;

private:
    void FillEvents(const QString &Kind);
    void FillTargets(const QString &Schema, const QString &Kind);
    void FillUpdateOfColumns(const QString &Schema, const QString &Table);
    void FillNestedFields(const QString &Schema, const QString &View);
    QString Kind() const;
    QString TargetSchemaText() const;
    void ShowRow(QLabel *Label, QWidget *Control, bool Shown);
    void EnableUpdateOf();
};
