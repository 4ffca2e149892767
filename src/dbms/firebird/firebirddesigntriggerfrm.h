#pragma once

// The designer of a Firebird trigger: table (BEFORE/AFTER, events, table or view) or database
// (its event), the body, position, active state and comment. A save alters the trigger in
// place; a changed name, kind or table drops and creates it in one transaction.

#include "dbms/firebird/firebirdtriggerinfo.h"
#include "shell/designer/designobjectfrm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;
class QTimer;
class TCommentFrame;
class TSQLPreviewFrame;
class TSynEditFrame;

class TFirebirdDesignTriggerFrame : public TDesignObjectFrame
{
    Q_OBJECT
public:
    explicit TFirebirdDesignTriggerFrame(QWidget *AOwner = nullptr);
    ~TFirebirdDesignTriggerFrame() override;

    QWidget *DefinitionTab = nullptr;
    QWidget *ParamPanel = nullptr;
    QComboBox *TriggerTypeComboBox = nullptr;
    QComboBox *DatabaseEventComboBox = nullptr;
    QComboBox *TriggerTimeComboBox = nullptr;
    QLabel *OnLabel = nullptr;
    QComboBox *OnTableComboBox = nullptr;
    QCheckBox *InsertCheckBox = nullptr;
    QCheckBox *UpdateCheckBox = nullptr;
    QCheckBox *DeleteCheckBox = nullptr;
    TSynEditFrame *DefinitionFrame = nullptr;
    QWidget *AdvanceTab = nullptr;
    QSpinBox *PositionEdit = nullptr;
    QCheckBox *ActiveCheckBox = nullptr;
    QWidget *CommentTab = nullptr;
    TCommentFrame *ComFrm = nullptr;
    QWidget *SQLPreviewTab = nullptr;
    TSQLPreviewFrame *PreviewFrame = nullptr;
    QTimer *IdleTimer = nullptr;

    // The trigger as last loaded: what a save compares with.
    TFirebirdTriggerInfo LoadedInfo;

    bool Open() override;
    void UpdateStatus() override;
    void ShowContextHelp() override;
    bool SaveObject(bool IsNew, bool SaveAs) override;
    QStringList GenerateSQL(const QString &Name, bool IsNew, bool SaveAs) override;
    void UpdateCommandStates() override;

    void TriggerTypeComboBoxChange();
    void SynEditChange();
    void PageControlPageChanged();
    void IdleTimerTimer();
    bool IsDatabaseTrigger() const;
    // The body as saved: the editor text without leading blank lines, LF line breaks.
    QString GetBody() const;
    TFirebirdTriggerInfo EditedInfo(const QString &Name) const;

protected:
    QString GetScriptDelimiter() const override;
    void ReloadObject() override;

private:
    bool LoadTrigger();
};
