#pragma once

// The designer of a PostgreSQL view: the query with a data pane that previews it or its plan,
// the owner, the comment, the grants and the statements a save runs (as one unit).

#include "dbms/postgresql/postgresqlviewinfo.h"
#include "shell/designer/designobjectfrm.h"

class QComboBox;
class QTimer;
class TCommentFrame;
class TPrivilegesFrame;
class TSQLPreviewFrame;
class TSynEditFrame;
class TViewDataPane;

class TPostgreSQLDesignViewFrame : public TDesignObjectFrame
{
    Q_OBJECT
public:
    explicit TPostgreSQLDesignViewFrame(QWidget *AOwner = nullptr);
    ~TPostgreSQLDesignViewFrame() override;

    QAction *DiverBtn3;
    QToolButton *ExplainBtn;
    QToolButton *PreviewBtn;
    QToolButton *StopBtn;
    QWidget *DefinitionTab;
    TSynEditFrame *DefinitionFrame;
    TViewDataPane *DataPane;
    QWidget *AdvanceTab;
    QComboBox *OwnerComboBox;
    QWidget *CommentTab;
    TCommentFrame *ComFrm;
    QWidget *SecurityTab;
    TPrivilegesFrame *ViewPrivilegesFrame;
    QWidget *PreviewTab;
    TSQLPreviewFrame *PreviewFrame;
    QTimer *IdleTimer;

    // The view as last loaded: what a save compares with.
    TPostgreSQLViewInfo LoadedView;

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

    void SynEditChange();
    void PageControlPageChanged();
    void PreviewBtnClick();
    void ExplainBtnClick();
    void StopBtnClick();
    void IdleTimerTimer();

    bool LoadView();
    // The editor's text without its leading blank lines.
    QString DefinitionText() const;
    TPostgreSQLViewInfo EditedView(const QString &Name) const;

protected:
    void ReloadObject() override;

private:
    void RunDefinition(bool Explain);
};
