#pragma once

// The designer of a PostgreSQL sequence: increment, last (or start) value, bounds, cache,
// cycling, the table column that owns it, its comment and privileges.

#include "dbms/postgresql/postgresqlsequenceinfo.h"
#include "shell/designer/designobjectfrm.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QTimer;
class TCommentFrame;
class TPrivilegesFrame;
class TSQLPreviewFrame;

class TPostgreSQLDesignSequenceFrame : public TDesignObjectFrame
{
    Q_OBJECT
public:
    explicit TPostgreSQLDesignSequenceFrame(QWidget *AOwner = nullptr);
    ~TPostgreSQLDesignSequenceFrame() override;

    QWidget *GeneralTab = nullptr;
    QLineEdit *IncrementByEdit = nullptr;
    QLabel *LastValueLabel = nullptr;
    QLineEdit *LastValueEdit = nullptr;
    QLineEdit *MinValueEdit = nullptr;
    QLineEdit *MaxValueEdit = nullptr;
    QLineEdit *CacheSizeEdit = nullptr;
    QCheckBox *CycleCheckBox = nullptr;
    QGroupBox *OwnedByGroupBox = nullptr;
    QCheckBox *OwnedByCheckBox = nullptr;
    QLabel *OwnedByTableLabel = nullptr;
    QComboBox *OwnedByTableComboBox = nullptr;
    QLabel *OwnedByColumnLabel = nullptr;
    QComboBox *OwnedByColumnComboBox = nullptr;
    QWidget *AdvanceTab = nullptr;
    QComboBox *OwnerComboBox = nullptr;
    QWidget *CommentTab = nullptr;
    TCommentFrame *ComFrm = nullptr;
    QWidget *SecurityTab = nullptr;
    TPrivilegesFrame *SeqPrivilegesFrame = nullptr;
    QWidget *SQLPreviewTab = nullptr;
    TSQLPreviewFrame *PreviewFrame = nullptr;
    QTimer *IdleTimer = nullptr;

    // The sequence as last loaded (cleared for a new one): what a save compares with.
    TPostgreSQLSequenceInfo LoadedInfo;

    void SetModified(bool Value) override;
    bool GetModified() const override;
    void UpdateStatus() override;
    // Fills the table, owner and grantee lists, then loads the sequence; an error is shown and
    // the page does not open.
    bool Open() override;
    void ShowContextHelp() override;
    bool SaveObject(bool IsNew, bool SaveAs) override;
    // Numbers that do not parse are refused with an error before any statement is made.
    QStringList GenerateSQL(const QString &Name, bool IsNew, bool SaveAs) override;
    void UpdateCommandStates() override;
    // Also where the loaded sequence now lives, when its schema was renamed under the page.
    void SetSchema(const QString &Name) override;

    void IdleTimerTimer();
    void IncrementByEditChange();
    // Lets only digits, "-", "." and the editing keys through; true when the key is dropped.
    bool IncrementByEditKeyPress(QKeyEvent *Key);
    void OwnedByCheckBoxChange();
    void OwnedByTableComboBoxChange();
    void PageControlPageChanged();

    // Loads the sequence and shows it; false when the load failed (shown).
    bool LoadDefinition();
    TPostgreSQLSequenceInfo EditedInfo(const QString &Name) const;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void ReloadObject() override;

private:
    // Keeps the column list equal to the columns of the chosen table; reads them only when the
    // table changed.
    void FillOwnedByColumns();
    int FTablePosition = -1;
};
