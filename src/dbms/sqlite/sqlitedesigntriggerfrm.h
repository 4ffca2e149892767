#pragma once

// The designer of a SQLite trigger: whether it is on a table or a view, its target, firing
// time, event with the columns of UPDATE OF, WHEN condition and BEGIN ... END body. A save
// drops the trigger and creates it again in one transaction.

#include "dbms/sqlite/sqlitetriggerinfo.h"
#include "shell/designer/designobjectfrm.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QTimer;
class TSQLPreviewFrame;
class TSynEditFrame;

class TSQLiteDesignTriggerFrame : public TDesignObjectFrame
{
    Q_OBJECT
public:
    explicit TSQLiteDesignTriggerFrame(QWidget *AOwner = nullptr);
    ~TSQLiteDesignTriggerFrame() override;

    QWidget *GeneralTab = nullptr;
    QComboBox *TriggerTypeComboBox = nullptr;
    QComboBox *TargetComboBox = nullptr;
    QComboBox *FireComboBox = nullptr;
    QLineEdit *WhenEdit = nullptr;
    QComboBox *EventComboBox = nullptr;
    QListWidget *UpdateOfFieldsListBox = nullptr;
    QWidget *DefinitionTab = nullptr;
    TSynEditFrame *DefinitionFrame = nullptr;
    QWidget *PreviewTab = nullptr;
    TSQLPreviewFrame *PreviewFrame = nullptr;
    QTimer *IdleTimer = nullptr;

    // The trigger as last loaded: what a save compares with.
    TSQLiteTriggerInfo LoadedInfo;
    // The target list's index whose columns the column list holds; -1 for none.
    int LastTargetIndex = -1;

    bool Open() override;
    void UpdateStatus() override;
    void ShowContextHelp() override;
    bool SaveObject(bool IsNew, bool SaveAs) override;
    QStringList GenerateSQL(const QString &Name, bool IsNew, bool SaveAs) override;
    void UpdateCommandStates() override;

    void TriggerTypeComboBoxChange();
    void TargetComboBoxChange();
    void EventComboBoxChange();
    void SynEditChange();
    void PageControlPageChanged();
    void IdleTimerTimer();

    // The tables ("TABLE") or views of Database into the target list, after an empty item.
    void FillTargetObjects(const QString &Database, const QString &TriggerType);
    // The columns of Target into the column list; an empty Database means the frame's.
    void FillUpdateOfFields(const QString &Database, const QString &Target);
    // The trigger the controls describe, under Name.
    TSQLiteTriggerInfo EditedInfo(const QString &Name) const;

protected:
    QString GetScriptDelimiter() const override;
    void ReloadObject() override;
    void ReloadAfterFailedSave() override;

private:
    bool LoadTrigger();
    void Changed();
};
