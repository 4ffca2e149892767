#pragma once

// The designer of an Oracle sequence: increment, last (or start) number, bounds, cache,
// cycling, ordering and grants; moving the last number of an existing sequence.

#include "dbms/oracle/oraclesequenceinfo.h"
#include "shell/designer/designobjectfrm.h"

class QCheckBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QTimer;
class TPrivilegesFrame;
class TSQLPreviewFrame;

class TOracleDesignSequenceFrame : public TDesignObjectFrame
{
    Q_OBJECT
public:
    explicit TOracleDesignSequenceFrame(QWidget *AOwner = nullptr);
    ~TOracleDesignSequenceFrame() override;

    QWidget *GeneralTab = nullptr;
    QLineEdit *IncrementByEdit = nullptr;
    QLabel *LastNumberLabel = nullptr;
    QLineEdit *LastNumberEdit = nullptr;
    QLineEdit *MinValueEdit = nullptr;
    QLineEdit *MaxValueEdit = nullptr;
    QCheckBox *CacheSizeCheckBox = nullptr;
    QLineEdit *CacheSizeEdit = nullptr;
    QCheckBox *CycleCheckBox = nullptr;
    QCheckBox *OrderCheckBox = nullptr;
    QWidget *SecurityTab = nullptr;
    TPrivilegesFrame *SequencePrivilegesFrame = nullptr;
    QWidget *SQLPreviewTab = nullptr;
    TSQLPreviewFrame *PreviewFrame = nullptr;
    QTimer *IdleTimer = nullptr;

    // The sequence as last loaded (cleared for a new one): what a save compares with.
    TOracleSequenceInfo LoadedInfo;

    void SetModified(bool Value) override;
    bool GetModified() const override;
    void UpdateStatus() override;
    // Fills the grantees, then loads the sequence; an error is shown and the page does not open.
    bool Open() override;
    void ShowContextHelp() override;
    bool SaveObject(bool IsNew, bool SaveAs) override;
    // Numbers that are not whole numbers, and an existing sequence without an increment, are
    // refused with an error before any statement is made.
    QStringList GenerateSQL(const QString &Name, bool IsNew, bool SaveAs) override;
    void UpdateCommandStates() override;

    void IdleTimerTimer();
    void IncrementByEditChange();
    // Lets only digits, "-", "." and the editing keys through; true when the key is dropped.
    bool IncrementByEditKeyPress(QKeyEvent *Key);
    void PageControlPageChanged();
    void CacheSizeCheckBoxChange();

    // Loads the sequence and shows it; false when the load failed (shown).
    bool LoadDefinition();
    TOracleSequenceInfo EditedInfo(const QString &Name) const;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void ReloadObject() override;
    // A move that stopped before its third statement leaves the difference as the increment:
    // the loaded increment is put back.
    bool RestoreAfterFailedSave(bool IsNew, bool SaveAs, int Executed) override;
    // Keeps the edits; only what the page compares with follows the server.
    void ReloadAfterFailedSave() override;
};
