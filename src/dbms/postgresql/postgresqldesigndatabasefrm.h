#pragma once

// The designer of one PostgreSQL database: name (edited on the page: the name edit is the
// page's object name, so a rename is typed there), owner, character set, template,
// tablespace, connection limit, collation and classification; its settings for all roles or
// single roles; comment, privileges and the statements a save would run.

#include "controls/MStringGrid.h"
#include "dbms/postgresql/postgresqldatabaseinfo.h"
#include "dbms/postgresql/postgresqlnamedobjectfrm.h"

class QAction;
class QMenu;
class QSpinBox;
class QToolButton;

class TPostgreSQLDesignDatabaseFrame : public TPostgreSQLNamedObjectFrame
{
    Q_OBJECT
public:
    explicit TPostgreSQLDesignDatabaseFrame(QWidget *AOwner = nullptr);
    ~TPostgreSQLDesignDatabaseFrame() override;

    // Settings grid columns.
    enum TConfigCol { ccUser = 1, ccParameter, ccValue };

    QComboBox *CharacterSetComboBox = nullptr;
    QComboBox *TemplateComboBox = nullptr;
    QComboBox *TablespaceComboBox = nullptr;
    QSpinBox *ConnectionLimitEdit = nullptr;
    QComboBox *CollationComboBox = nullptr;
    QComboBox *ClassificationComboBox = nullptr;
    QWidget *ConfigurationTab = nullptr;
    TMToolBar *ConfigToolBar = nullptr;
    QToolButton *AddParameterBtn = nullptr;
    QToolButton *DeleteParameterBtn = nullptr;
    TMStringGrid *ConfigParametersGrid = nullptr;
    QMenu *ConfigParametersPopupMenu = nullptr;
    QAction *ResetParameterMenu = nullptr;
    TPrivilegesFrame *DBPrivilegesFrame = nullptr;

    // The database as last loaded (cleared for a new database): saves compare with it.
    TPostgreSQLDatabaseInfo LoadedInfo;

    // The "User" column shows from server version 9.0 on.
    void SetConnection(TMConnection *Value) override;
    // The settings grid's flag too.
    void SetModified(bool Value) override;
    bool GetModified() const override;
    // "name@connection".
    void UpdateCaption() override;
    QStringList GenerateSQL(const QString &Name, bool IsNew, bool SaveAs) override;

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
    // Character set and template only for a new database, collation and classification only
    // where the server has them; Delete Parameter on a settings row.
    void IdleTimerTimer() override;

protected:
    // Also the roles, templates, tablespaces and setting names.
    void FillLists() override;
    void ClearLoaded() override;
    bool LoadObject() override;
    // CREATE DATABASE and SET TABLESPACE cannot run inside a transaction.
    bool ScriptRunsAsUnit() const override;
    // A create script that failed after CREATE DATABASE ran drops the new database again, so
    // that the next save can create it.
    bool RestoreAfterFailedSave(bool IsNew, bool SaveAs, int Executed) override;

private:
    void CreateGeneralTab();
    void CreateConfigurationTab();
    void UpdateUserColumn();
    int ServerVersion() const;

    // Whether the statements GenerateSQL built last may run as one transaction.
    bool FScriptRunsAsUnit = true;
    // The database the last create script makes; empty for other scripts.
    QString FCreatedName;
};
