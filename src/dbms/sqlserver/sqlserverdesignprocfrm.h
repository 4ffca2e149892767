#pragma once

// The designer of SQL Server procedures and functions: the routine designer's layout, with
// its grantees listed from the server. It reads no stored routine, builds no statements and
// runs nothing: the page shows what is typed and saves nothing.

#include "core/privilegeinfo.h"
#include "shell/designer/designobjectfrm.h"
#include "shell/designer/tsqlroutinelayout.h"
#include "shell/pages/pageframes.h"

class QCheckBox;
class QTimer;
class TMConnection;
class TPrivilegesFrame;
class TSQLPreviewFrame;

struct TSQLServerProcedureInfo {
    QString Schema;
    QString Name;
    QString Parameters;
    QString ReturnType;
    QString Definition;
    bool Encryption = false;
    bool SchemaBinding = false;
    bool Recompile = false;
    QString Comment;
    TUsersPrivilegesInfo Privileges;
    bool operator==(const TSQLServerProcedureInfo &) const = default;
};

void ClearSQLServerProcedureInfo(TSQLServerProcedureInfo &Info);
// Reads nothing: Info stays as it is. Always true.
bool LoadSQLServerProcedureInfo(TMConnection *Connection, const QString &Schema,
                                const QString &Name, TItemType ObjectType,
                                TSQLServerProcedureInfo &Info);
QStringList GenerateSQLServerProcedureSQL(const TSQLServerProcedureInfo &New,
                                          const TSQLServerProcedureInfo &Old, bool IsFunction);
QStringList GenerateSQLServerProcedureCreateSQL(const TSQLServerProcedureInfo &Info,
                                                bool IsFunction);

class TSQLServerDesignProcedureFrame : public TDesignObjectFrame, public TRunnableFrame
{
    Q_OBJECT
public:
    explicit TSQLServerDesignProcedureFrame(QWidget *AOwner = nullptr);
    ~TSQLServerDesignProcedureFrame() override;

    TTSQLRoutineLayout Layout;
    QWidget *AdvanceTab = nullptr;
    QCheckBox *EncryptedCheckBox = nullptr;
    QCheckBox *SchemaBindingCheckBox = nullptr;
    QCheckBox *RecompileCheckBox = nullptr;
    QWidget *CommentTab = nullptr;
    QPlainTextEdit *CommentEdit = nullptr;
    QWidget *SecurityTab = nullptr;
    TPrivilegesFrame *ProcPrivilegesFrame = nullptr;
    QWidget *PreviewTab = nullptr;
    TSQLPreviewFrame *PreviewFrame = nullptr;
    QTimer *IdleTimer = nullptr;

    TSQLServerProcedureInfo LoadedInfo;
    // The result area's share of the page's height.
    double ResultHeightFraction = 0.5;

    bool IsFunction() const;
    void SetResultsVisible(bool Visible);
    void Run() override;
    void RunBtnClick();

    void SetModified(bool Value) override;
    bool GetModified() const override;
    void SetObjectType(TItemType Value) override;
    void UpdateStatus() override;
    bool Open() override;
    bool SaveObject(bool IsNew, bool SaveAs) override;
    QStringList GenerateSQL(const QString &Name, bool IsNew, bool SaveAs) override;
    void UpdateCommandStates() override;
    void PageControlPageChanged();

protected:
    void ReloadObject() override;
    void resizeEvent(QResizeEvent *Event) override;

private:
    QString DefinitionText() const;
    void ApplyResultHeight();
    bool m_applyingHeight = false;
};
