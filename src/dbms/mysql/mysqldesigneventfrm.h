#pragma once

// The designer of a MySQL scheduled event: its body, its schedule (once at a time, or every
// interval with an optional start and end), definer, status, completion rule and comment. A
// save runs one CREATE EVENT or one ALTER EVENT holding the changed clauses; where ALTER cannot
// carry the change, the event is dropped and created anew, and put back as it was loaded when
// the new one is refused.

#include "dbms/mysql/mysqleventinfo.h"
#include "shell/designer/designobjectfrm.h"

class QCheckBox;
class QComboBox;
class QRadioButton;
class QSpinBox;
class QTimer;
class TCommentFrame;
class TMDateTimeEdit;
class TSQLPreviewFrame;
class TSynEditFrame;

class TMySQLDesignEventFrame : public TDesignObjectFrame
{
    Q_OBJECT
public:
    explicit TMySQLDesignEventFrame(QWidget *AOwner = nullptr);
    ~TMySQLDesignEventFrame() override;

    // "Definition"
    QWidget *DefinitionTab = nullptr;
    TSynEditFrame *DefinitionFrame = nullptr;
    // "Schedule"
    QWidget *ScheduleTab = nullptr;
    QRadioButton *ATRadioButton = nullptr;
    TMDateTimeEdit *ATDateTimeCtrl = nullptr;
    QCheckBox *ATPlusCheckBox = nullptr;
    QSpinBox *ATQuantityEdit = nullptr;
    QComboBox *AtQuantityComboBox = nullptr;
    QRadioButton *EVERYRadioButton = nullptr;
    QSpinBox *EVERYQuantityEdit = nullptr;
    QComboBox *EVERYQuantityComboBox = nullptr;
    QCheckBox *STARTSCheckBox = nullptr;
    TMDateTimeEdit *STARTSDateTimeCtrl = nullptr;
    QCheckBox *STARTSPlusCheckBox = nullptr;
    QSpinBox *STARTSQuantityEdit = nullptr;
    QComboBox *STARTSQuantityComboBox = nullptr;
    QCheckBox *ENDSCheckBox = nullptr;
    TMDateTimeEdit *ENDSDateTimeCtrl = nullptr;
    QCheckBox *ENDSPlusCheckBox = nullptr;
    QSpinBox *ENDSQuantityEdit = nullptr;
    QComboBox *ENDSQuantityComboBox = nullptr;
    // "Advance"
    QWidget *AdvanceTab = nullptr;
    QComboBox *DefinerComboBox = nullptr;
    QComboBox *StatusComboBox = nullptr;
    QComboBox *OnCompletionComboBox = nullptr;
    // "Comment", "SQL Preview"
    QWidget *CommentTab = nullptr;
    TCommentFrame *CommentFrame = nullptr;
    QWidget *PreviewTab = nullptr;
    TSQLPreviewFrame *PreviewFrame = nullptr;
    QTimer *IdleTimer = nullptr;

    // The event as last loaded (cleared for a new one): what every save compares with.
    TMySQLEventInfo LoadedEvent;

    void UpdateStatus() override;
    bool Open() override;
    void ShowContextHelp() override;
    bool SaveObject(bool IsNew, bool SaveAs) override;
    QStringList GenerateSQL(const QString &Name, bool IsNew, bool SaveAs) override;
    // Save needs a body and a change; Save As an existing event with a body.
    void UpdateCommandStates() override;

    // Every control's change marks the page modified.
    void SynEditChange();
    void PageControlPageChanged();
    // Command states and the schedule controls that the choices allow.
    void IdleTimerTimer();

    // Loads the event into LoadedEvent and the controls; false after an error (shown).
    bool LoadEvent();
    // The edited event as the controls hold it, named Name.
    TMySQLEventInfo BuildEventInfo(const QString &Name) const;

protected:
    void ReloadObject() override;
    QString GetScriptDelimiter() const override;
    // A save that dropped the event and could not create the edited one puts the loaded event
    // back; the edits stay and the page compares with what the server holds.
    void ReloadAfterFailedSave() override;
    bool RestoreAfterFailedSave(bool IsNew, bool SaveAs, int Executed) override;

private:
    void CreateScheduleTab();
    void CreateAdvanceTab();
    void UpdateScheduleControls();
    QString BodyText() const;
};
