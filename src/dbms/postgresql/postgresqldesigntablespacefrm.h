#pragma once

// The designer of a PostgreSQL tablespace: location, owner, comment and privileges.

#include "dbms/postgresql/postgresqlobjectfrm.h"
#include "dbms/postgresql/postgresqltablespaceinfo.h"

class QComboBox;
class QLabel;
class QLineEdit;
class TPrivilegesFrame;

class TPostgreSQLDesignTablespaceFrame : public TPostgreSQLObjectFrame
{
    Q_OBJECT
public:
    explicit TPostgreSQLDesignTablespaceFrame(QWidget *AOwner = nullptr);

    QLabel *LocationLabel = nullptr;
    QLineEdit *LocationEdit = nullptr;
    TPrivilegesFrame *TSPrivilegesFrame = nullptr;

    // The tablespace as last loaded (cleared for a new one): what a save compares with.
    TPostgreSQLTablespaceInfo LoadedInfo;

    // A tablespace needs a location: a new one, a copy or an existing one whose location was
    // emptied is refused with a message instead of saving nothing.
    QStringList GenerateSQL(const QString &Name, bool IsNew, bool SaveAs) override;

    void LocationEditChange();

    TPostgreSQLTablespaceInfo EditedInfo(const QString &Name) const;

protected:
    void FillLists() override;
    void ClearLoaded() override;
    bool LoadObject() override;
    // CREATE and DROP TABLESPACE cannot run inside a transaction.
    bool ScriptRunsAsUnit() const override;
    // A new location drops the tablespace and creates it again, statement by statement: what
    // can be checked is checked before the drop.
    void ExecuteSaveScript(const QStringList &Script, int *Kept) override;
    // Only the drop ran: the old tablespace is created again, with its owner, comment and
    // grants, and the error says so.
    bool RestoreAfterFailedSave(bool IsNew, bool SaveAs, int Executed) override;
    void ShowSaveError(const std::exception &E) override;

private:
    bool FScriptRunsAsUnit = true;
    // The save script drops the loaded tablespace and creates it at FNewLocation.
    bool FRecreates = false;
    QString FNewLocation;
    QString FRestoredNote;
};
