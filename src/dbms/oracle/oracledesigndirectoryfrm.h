#pragma once

// The designer of an Oracle directory: its path on the server and the READ and WRITE grants.

#include "dbms/oracle/oracledirectoryinfo.h"
#include "shell/designer/designobjectfrm.h"

class QLabel;
class QLineEdit;
class QScrollArea;
class QTimer;
class TPrivilegesFrame;
class TSQLPreviewFrame;

class TOracleDesignDirectoryFrame : public TDesignObjectFrame
{
    Q_OBJECT
public:
    explicit TOracleDesignDirectoryFrame(QWidget *AOwner = nullptr);
    ~TOracleDesignDirectoryFrame() override;

    QWidget *GeneralTab = nullptr;
    QScrollArea *GeneralScrollBox = nullptr;
    QLabel *DirectoryPathLabel = nullptr;
    QLineEdit *DirectoryPathEdit = nullptr;
    QWidget *SecurityTab = nullptr;
    TPrivilegesFrame *DirPrivilegesFrame = nullptr;
    QWidget *SQLPreviewTab = nullptr;
    TSQLPreviewFrame *PreviewFrame = nullptr;
    QTimer *IdleTimer = nullptr;

    // The directory as last loaded (cleared for a new one): what a save compares with.
    TOracleDirectoryInfo LoadedInfo;

    // Also the privileges' modified flag.
    void SetModified(bool Value) override;
    bool GetModified() const override;
    void UpdateStatus() override;
    // Fills the grantees, then loads the directory; an error is shown and the page does not open.
    bool Open() override;
    void ShowContextHelp() override;
    bool SaveObject(bool IsNew, bool SaveAs) override;
    QStringList GenerateSQL(const QString &Name, bool IsNew, bool SaveAs) override;
    void UpdateCommandStates() override;

    TOracleDirectoryInfo EditedInfo(const QString &Name) const;
    void IdleTimerTimer();
    void PageControlPageChanged();
    void DirectoryPathEditChange();

protected:
    void ReloadObject() override;
    // Keeps the edits; only what the page compares with follows the server.
    void ReloadAfterFailedSave() override;

private:
    bool LoadDefinition();
};
