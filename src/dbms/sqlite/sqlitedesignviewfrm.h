#pragma once

// The designer of a SQLite view: the query with a data pane that previews it or its EXPLAIN,
// saved by dropping the view and creating it again in one transaction.

#include "dbms/sqlite/sqliteviewinfo.h"
#include "shell/designer/designviewfrm.h"

class TSQLiteDesignViewFrame : public TDesignViewFrame
{
    Q_OBJECT
public:
    explicit TSQLiteDesignViewFrame(QWidget *AOwner = nullptr);

    // The view as last loaded: what a save compares with.
    TSQLiteViewInfo LoadedInfo;

    QStringList GenerateSQL(const QString &Name, bool IsNew, bool SaveAs) override;
    bool LoadView() override;

protected:
    void FillLists() override {}
    void ClearLoadedView() override;
    void ReloadAfterFailedSave() override;
    // The script holds the view's triggers, whose bodies hold ";": run as a table script is.
    void ExecuteSaveScript(const QStringList &Script, int *Kept) override;
};
