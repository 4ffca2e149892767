#pragma once

// The designer of a Firebird view: its SELECT with a data pane that previews it, the comment,
// the grants and the statements a save runs as one unit (a changed definition re-creates the
// view and gives its comment and grants back).

#include "dbms/firebird/firebirdviewinfo.h"
#include "shell/designer/designviewfrm.h"

class TCommentFrame;

class TFirebirdDesignViewFrame : public TDesignViewFrame
{
    Q_OBJECT
public:
    explicit TFirebirdDesignViewFrame(QWidget *AOwner = nullptr);

    QWidget *CommentTab = nullptr;
    TCommentFrame *ComFrm = nullptr;

    // The view as last loaded: what a save compares with.
    TFirebirdViewInfo LoadedInfo;

    QStringList GenerateSQL(const QString &Name, bool IsNew, bool SaveAs) override;
    bool LoadView() override;
    TFirebirdViewInfo EditedInfo(const QString &Name) const;

protected:
    void FillLists() override;
    void ClearLoadedView() override;
};

// The privileges a Firebird view or table offers on its Security tab.
TPrivilegeItems FirebirdRelationPrivilegeItems();
// The users and roles a Firebird designer offers as grantees, from the dialect's listings.
class TBaseQuery;
QStringList FirebirdGranteeNames(TBaseQuery *Dialect);
