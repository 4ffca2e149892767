#pragma once

// The designer of a MySQL view: the SELECT text with a data pane that previews it or its plan,
// the view options, the grants on the view and the statements a save runs.

#include "dbms/mysql/mysqlviewinfo.h"
#include "shell/designer/designviewfrm.h"

class QComboBox;

class TMySQLDesignViewFrame : public TDesignViewFrame
{
    Q_OBJECT
public:
    explicit TMySQLDesignViewFrame(QWidget *AOwner = nullptr);

    QWidget *AdvanceTab = nullptr;
    QComboBox *AlgorithmComboBox = nullptr;
    QComboBox *DefinerComboBox = nullptr;
    QComboBox *SecurityComboBox = nullptr;
    QComboBox *CheckOptionComboBox = nullptr;

    // The view as last loaded: what a save compares with.
    TMySQLViewInfo LoadedView;

    QStringList GenerateSQL(const QString &Name, bool IsNew, bool SaveAs) override;
    bool LoadView() override;
    // The view the controls describe, under Name.
    TMySQLViewInfo EditedView(const QString &Name) const;

protected:
    void FillLists() override;
    void ClearLoadedView() override;
    void ReloadAfterFailedSave() override;
};
