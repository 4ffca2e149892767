#pragma once

// The designer of a Firebird stored procedure (object kind 14) or external function (12): the
// parameters and return type, the body of a procedure or the library settings of a function,
// the comment, a procedure's grants, a preview, and Run, which calls the saved routine in a
// worker with the values the parameters dialog asks for and shows its results below.

#include "dbms/firebird/firebirdprocedureinfo.h"
#include "shell/designer/designobjectfrm.h"
#include "shell/pages/pageframes.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QSplitter;
class QTimer;
class TCommentFrame;
class TFirebirdUDFSettingFrame;
class TLogFrame;
class TPrivilegesFrame;
class TRoutineResultPane;
class TSQLPreviewFrame;
class TSynEditFrame;

class TFirebirdDesignProcedureFrame : public TDesignObjectFrame, public TRunnableFrame
{
    Q_OBJECT
public:
    explicit TFirebirdDesignProcedureFrame(QWidget *AOwner = nullptr);
    ~TFirebirdDesignProcedureFrame() override;

    QAction *DiverBtn3 = nullptr;
    QToolButton *RunBtn = nullptr;
    QToolButton *StopBtn = nullptr;
    QWidget *DefinitionTab = nullptr;
    QWidget *ParamPanel = nullptr;
    QLabel *ParamLabel = nullptr;
    QLineEdit *ParameterEdit = nullptr;
    QLabel *ReturnTypeLabel = nullptr;
    QComboBox *ReturnTypeComboBox = nullptr;
    QSplitter *DefinitionFrameSplitter = nullptr;
    TSynEditFrame *DefinitionFrame = nullptr;
    TFirebirdUDFSettingFrame *UDFFrame = nullptr;
    TRoutineResultPane *ResultPane = nullptr;
    // The pane's, named here as the page shows them.
    QTabWidget *ResultPageControl = nullptr;
    TLogFrame *MsgFrame = nullptr;
    QWidget *CommentTab = nullptr;
    TCommentFrame *ComFrm = nullptr;
    QWidget *SecurityTab = nullptr;
    TPrivilegesFrame *ProcPrivilegesFrame = nullptr;
    QWidget *SQLPreviewTab = nullptr;
    TSQLPreviewFrame *PreviewFrame = nullptr;
    QTimer *IdleTimer = nullptr;

    // The routine as last loaded (cleared for a new one): what every save compares with.
    TFirebirdProcedureInfo LoadedInfo;
    double ResultRatio = 0.5;

    void SetConnection(TMConnection *Value) override;
    void SetIsNew(bool Value) override;
    void SetModified(bool Value) override;
    bool GetModified() const override;
    // Kind 12 shows the library settings instead of the body and no Security tab.
    void SetObjectType(TItemType Value) override;
    void UpdateStatus() override;
    bool Open() override;
    void ShowContextHelp() override;
    bool SaveObject(bool IsNew, bool SaveAs) override;
    QStringList GenerateSQL(const QString &Name, bool IsNew, bool SaveAs) override;
    void UpdateCommandStates() override;
    void Run() override;

    bool IsFunction() const;
    bool IsRunning() const;
    // The body as saved: the editor text without leading blank lines, LF line breaks.
    QString GetBody() const;
    TFirebirdProcedureInfo EditedInfo(const QString &Name) const;
    bool LoadProcedure();

    void ParameterEditChange();
    void RunBtnClick();
    void StopBtnClick();
    void PageControlPageChanged();
    void DefinitionFrameSplitterMoved();
    void IdleTimerTimer();
    void SetResultsVisible(bool Visible);

protected:
    void resizeEvent(QResizeEvent *Event) override;
    void ReloadObject() override;
    QString GetScriptDelimiter() const override;
    QString GetNameCaption() const override;

private:
    void CreateDefinitionTab();
    void CreateOtherTabs();
    void RunStarted();
    void RunFinished();
};
