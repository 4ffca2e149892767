#pragma once

// The designer of a MySQL view: the SELECT text with a data pane that previews it or its plan,
// the view options, the grants on the view and the statements a save runs.

#include "dbms/mysql/mysqlviewinfo.h"
#include "shell/designer/designobjectfrm.h"

class QComboBox;
class QTimer;
class TPrivilegesFrame;
class TSQLPreviewFrame;
class TSynEditFrame;
class TViewDataPane;

class TMySQLDesignViewFrame : public TDesignObjectFrame
{
    Q_OBJECT
public:
    explicit TMySQLDesignViewFrame(QWidget *AOwner = nullptr);
    ~TMySQLDesignViewFrame() override;

    QAction *DiverBtn3;
    QToolButton *ExplainBtn;
    QToolButton *PreviewBtn;
    QToolButton *StopBtn;
    QWidget *DefinitionTab;
    TSynEditFrame *DefinitionFrame;
    TViewDataPane *DataPane;
    QWidget *AdvanceTab;
    QComboBox *AlgorithmComboBox;
    QComboBox *DefinerComboBox;
    QComboBox *SecurityComboBox;
    QComboBox *CheckOptionComboBox;
    QWidget *SecurityTab;
    TPrivilegesFrame *ViewPrivilegesFrame;
    QWidget *PreviewTab;
    TSQLPreviewFrame *PreviewFrame;
    QTimer *IdleTimer;

    // The view as last loaded: what a save compares with.
    TMySQLViewInfo LoadedView;

    void SetConnection(TMConnection *Value) override;
    void SetModified(bool Value) override;
    bool GetModified() const override;
    void SetObjectName(const QString &Name) override;
    void UpdateStatus() override;
    bool Open() override;
    void ShowContextHelp() override;
    bool SaveObject(bool IsNew, bool SaveAs) override;
    QStringList GenerateSQL(const QString &Name, bool IsNew, bool SaveAs) override;
    void UpdateCommandStates() override;

    void ExplainBtnClick();
    void PreviewBtnClick();
    void StopBtnClick();
    void SynEditChange();
    void PageControlPageChanged();
    void IdleTimerTimer();

    bool LoadView();
    // The editor's text without its leading blank lines.
    QString DefinitionText() const;
    // The view the controls describe, under Name.
    TMySQLViewInfo EditedView(const QString &Name) const;

protected:
    void ReloadObject() override;
    void ReloadAfterFailedSave() override;

private:
    void RunDefinition(bool Explain);
};
