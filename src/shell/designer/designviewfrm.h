#pragma once

// What the view designers of every server kind share: the "Definition" tab with the SELECT
// editor over the data pane (Preview, Explain and Stop on the tool bar), the "Security" tab
// with the grants on the view and the "SQL Preview" tab, the command states and the save. A
// server kind's view designer adds its option tabs between Definition and Security (then calls
// CreateSecurityAndPreviewTabs), loads the view and builds its statements.

#include "core/privilegeinfo.h"
#include "shell/designer/designobjectfrm.h"

class QLineEdit;
class QTimer;
class TPrivilegesFrame;
class TSQLPreviewFrame;
class TSynEditFrame;
class TViewDataPane;

class TDesignViewFrame : public TDesignObjectFrame
{
    Q_OBJECT
public:
    // Dialect: the editors' highlighting (TSynEditFrame::SetSQLDialect).
    TDesignViewFrame(int Dialect, QWidget *AOwner = nullptr);
    ~TDesignViewFrame() override;

    QAction *DiverBtn3 = nullptr;
    QToolButton *ExplainBtn = nullptr;
    QToolButton *PreviewBtn = nullptr;
    QToolButton *StopBtn = nullptr;
    QWidget *DefinitionTab = nullptr;
    // The view's column list, above the query; only where CreateColumnsEdit made it.
    QLineEdit *ColumnsEdit = nullptr;
    TSynEditFrame *DefinitionFrame = nullptr;
    TViewDataPane *DataPane = nullptr;
    QWidget *SecurityTab = nullptr;
    TPrivilegesFrame *ViewPrivilegesFrame = nullptr;
    QWidget *PreviewTab = nullptr;
    TSQLPreviewFrame *PreviewFrame = nullptr;
    QTimer *IdleTimer = nullptr;

    void SetConnection(TMConnection *Value) override;
    void SetModified(bool Value) override;
    bool GetModified() const override;
    void SetObjectName(const QString &Name) override;
    void UpdateStatus() override;
    void ShowContextHelp() override;
    bool SaveObject(bool IsNew, bool SaveAs) override;
    // Save for a modified view with a definition, Save As for a saved one; Preview and Explain
    // for a definition while no run is in progress, Stop during a run.
    void UpdateCommandStates() override;

    void ExplainBtnClick();
    void PreviewBtnClick();
    void StopBtnClick();
    void SynEditChange();
    void PageControlPageChanged();
    void IdleTimerTimer();

    // Connects when needed, fills the lists (users, grantees) and loads the view (or starts a
    // new one); false after an error, which has then been shown.
    bool Open() override;
    // Loads the view into the controls; false after an error, which has then been shown.
    virtual bool LoadView() = 0;
    // The editor's text without its leading blank lines.
    QString DefinitionText() const;

protected:
    // The server's users and groups into the lists of the Advance and Security tabs; errors
    // are raised.
    virtual void FillLists() = 0;
    // A new view: nothing loaded to compare with.
    virtual void ClearLoadedView() = 0;
    void CreateSecurityAndPreviewTabs(const TPrivilegeItems &Privileges, bool ShowGrantOption);
    // The "SQL Preview" tab alone, for a server kind without grants on views.
    void CreatePreviewTab();
    // The "Columns:" line above the query, for a server kind whose views keep a column list.
    void CreateColumnsEdit();
    // The grantees of the Security tab (images by kind), the first one selected.
    void FillGrantees(const QStringList &Users, int UserImage, const QStringList &Groups);
    void ReloadObject() override;

private:
    void RunDefinition(bool Explain);
    int m_dialect;
};
