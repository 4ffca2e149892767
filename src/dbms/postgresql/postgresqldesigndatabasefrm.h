#pragma once

// The designer of one PostgreSQL database: name (edited on the page: the name edit is the
// page's object name, so a rename is typed there), owner, character set, template,
// tablespace, connection limit, collation and classification; its settings for all roles or
// single roles; comment, privileges and the statements a save would run.

#include "controls/MStringGrid.h"
#include "dbms/postgresql/postgresqldatabaseinfo.h"
#include "shell/designer/designobjectfrm.h"

class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QSpinBox;
class QTimer;
class QToolButton;
class TCommentFrame;
class TPrivilegesFrame;
class TSQLPreviewFrame;

class TPostgreSQLDesignDatabaseFrame : public TDesignObjectFrame
{
    Q_OBJECT
public:
    explicit TPostgreSQLDesignDatabaseFrame(QWidget *AOwner = nullptr);
    ~TPostgreSQLDesignDatabaseFrame() override;

    // Settings grid columns.
    enum TConfigCol { ccUser = 1, ccParameter, ccValue };

    QWidget *GeneralTab;
    QLineEdit *NameEdit;
    QComboBox *OwnerComboBox;
    QComboBox *CharacterSetComboBox;
    QComboBox *TemplateComboBox;
    QComboBox *TablespaceComboBox;
    QSpinBox *ConnectionLimitEdit;
    QComboBox *CollationComboBox;
    QComboBox *ClassificationComboBox;
    QWidget *ConfigurationTab;
    TMToolBar *ConfigToolBar;
    QToolButton *AddParameterBtn;
    QToolButton *DeleteParameterBtn;
    TMStringGrid *ConfigParametersGrid;
    QMenu *ConfigParametersPopupMenu;
    QAction *ResetParameterMenu;
    QWidget *CommentTab;
    TCommentFrame *ComFrm;
    QWidget *SecurityTab;
    TPrivilegesFrame *DBPrivilegesFrame;
    QWidget *SQLPreviewTab;
    TSQLPreviewFrame *PreviewFrame;
    QTimer *IdleTimer;

    // The database as last loaded (cleared for a new database): saves compare with it.
    TPostgreSQLDatabaseInfo LoadedInfo;

    // The "User" column shows from server version 9.0 on.
    void SetConnection(TMConnection *Value) override;
    void SetModified(bool Value) override;
    bool GetModified() const override;
    // The name edit's text, trimmed.
    QString GetObjectName() const override;
    void SetObjectName(const QString &Name) override;
    // "name@connection".
    void UpdateCaption() override;
    void UpdateStatus() override;
    bool Open() override;
    void ShowContextHelp() override;
    bool SaveObject(bool IsNew, bool SaveAs) override;
    QStringList GenerateSQL(const QString &Name, bool IsNew, bool SaveAs) override;
    void UpdateCommandStates() override;

    // Shows the database as loaded; false when the load failed (shown), the ready flag then
    // left clear.
    bool LoadDatabase();
    // The definition the controls hold, under Name.
    TPostgreSQLDatabaseInfo EditedInfo(const QString &Name) const;

    void AddParameterBtnClick();
    void DeleteParameterBtnClick();
    void ResetParameterMenuClick();
    void ConfigParametersGridContextPopup(const QPoint &Pos);
    void ConfigParametersGridSelectEditor(int ACol, int ARow, QWidget *&Editor);
    // Every control of the General tab, the settings and the comment mark the page modified.
    void CharacterSetComboBoxChange();
    void PageControlPageChanged();
    void IdleTimerTimer();

protected:
    void ReloadObject() override;
    // CREATE DATABASE and SET TABLESPACE cannot run inside a transaction.
    bool ScriptRunsAsUnit() const override;

private:
    void CreateGeneralTab();
    void CreateConfigurationTab();
    void CreateOtherTabs();
    void FillLists();
    void UpdateUserColumn();
    int ServerVersion() const;

    // Whether the statements GenerateSQL built last may run as one transaction.
    bool FScriptRunsAsUnit = true;
};
