#pragma once

// The designer of an Oracle view: the query with a data pane that previews it or its plan, the
// trailing restriction (read only, check option with its constraint), FORCE on create, the
// comment and the grants.

#include "dbms/oracle/oracleviewinfo.h"
#include "shell/designer/designviewfrm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class TCommentFrame;

class TOracleDesignViewFrame : public TDesignViewFrame
{
    Q_OBJECT
public:
    explicit TOracleDesignViewFrame(QWidget *AOwner = nullptr);

    QWidget *AdvanceTab = nullptr;
    QComboBox *RestrictionComboBox = nullptr;
    QLabel *ConstraintNameLabel = nullptr;
    QLineEdit *ConstraintNameEdit = nullptr;
    QCheckBox *ForceCheckBox = nullptr;
    QWidget *CommentTab = nullptr;
    TCommentFrame *ComFrm = nullptr;

    // The view as last loaded (cleared for a new one): what a save compares with.
    TOracleViewInfo LoadedView;

    QStringList GenerateSQL(const QString &Name, bool IsNew, bool SaveAs) override;
    bool LoadView() override;
    TOracleViewInfo EditedView(const QString &Name) const;
    // The constraint name is asked for only with CHECK OPTION.
    void RestrictionComboBoxSelect();

protected:
    void FillLists() override;
    void ClearLoadedView() override;
    // Keeps the edits; only what the page compares with follows the server.
    void ReloadAfterFailedSave() override;
};
