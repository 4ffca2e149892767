#pragma once

// The designer of a PostgreSQL view: the query with a data pane that previews it or its plan,
// the owner, the comment, the grants and the statements a save runs (as one unit).

#include "dbms/postgresql/postgresqlviewinfo.h"
#include "shell/designer/designviewfrm.h"

class QComboBox;
class TCommentFrame;

class TPostgreSQLDesignViewFrame : public TDesignViewFrame
{
    Q_OBJECT
public:
    explicit TPostgreSQLDesignViewFrame(QWidget *AOwner = nullptr);

    QWidget *AdvanceTab = nullptr;
    QComboBox *OwnerComboBox = nullptr;
    QWidget *CommentTab = nullptr;
    TCommentFrame *ComFrm = nullptr;

    // The view as last loaded: what a save compares with.
    TPostgreSQLViewInfo LoadedView;
    // Also where the loaded object now lives, when its schema was renamed under the page.
    void SetSchema(const QString &Name) override;

    QStringList GenerateSQL(const QString &Name, bool IsNew, bool SaveAs) override;
    bool LoadView() override;
    TPostgreSQLViewInfo EditedView(const QString &Name) const;

protected:
    void FillLists() override;
    void ClearLoadedView() override;
};
