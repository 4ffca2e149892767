#pragma once

// The designer of a MySQL trigger: its table, timing, event, body and definer. A save drops
// the trigger and creates it again; when the new one is refused, the old one is put back.

#include "dbms/mysql/mysqltriggerinfo.h"
#include "shell/designer/designobjectfrm.h"

class QComboBox;
class QLabel;
class QTimer;
class TSQLPreviewFrame;
class TSynEditFrame;

class TMySQLDesignTriggerFrame : public TDesignObjectFrame
{
    Q_OBJECT
public:
    explicit TMySQLDesignTriggerFrame(QWidget *AOwner = nullptr);
    ~TMySQLDesignTriggerFrame() override;

    QWidget *DefinitionTab = nullptr;
    QLabel *OnLabel = nullptr;
    QComboBox *OnTableComboBox = nullptr;
    QComboBox *TriggerTimeComboBox = nullptr;
    QComboBox *TriggerEventComboBox = nullptr;
    TSynEditFrame *DefinitionFrame = nullptr;
    QWidget *AdvanceTab = nullptr;
    QComboBox *DefinerComboBox = nullptr;
    QWidget *PreviewTab = nullptr;
    TSQLPreviewFrame *PreviewFrame = nullptr;
    QTimer *IdleTimer = nullptr;

    // The trigger as last loaded: what a save compares with and what a failed save puts back.
    TMySQLTriggerInfo LoadedTrigger;

    void UpdateStatus() override;
    bool Open() override;
    void ShowContextHelp() override;
    bool SaveObject(bool IsNew, bool SaveAs) override;
    QStringList GenerateSQL(const QString &Name, bool IsNew, bool SaveAs) override;
    void UpdateCommandStates() override;

    void SynEditChange();
    void PageControlPageChanged();
    void IdleTimerTimer();

    bool LoadTrigger();
    // The editor's text without its leading blank lines.
    QString StatementText() const;
    TMySQLTriggerInfo EditedTrigger(const QString &Name) const;

protected:
    QString GetScriptDelimiter() const override;
    void ReloadObject() override;
    bool RestoreAfterFailedSave(bool IsNew, bool SaveAs, int Executed) override;
    void ReloadAfterFailedSave() override;
};
