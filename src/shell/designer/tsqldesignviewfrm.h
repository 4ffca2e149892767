#pragma once

// What the Sybase and SQL Server view designers share: the Advanced tab of option boxes, the
// Comment tab, the Security tab's grants on a view and its grantees (the logins), and that they
// save nothing (the page shows what is typed).

#include "shell/designer/designviewfrm.h"

class QCheckBox;
class QVBoxLayout;
class TCommentFrame;

class TTSQLDesignViewFrame : public TDesignViewFrame
{
    Q_OBJECT
public:
    TTSQLDesignViewFrame(int Dialect, QWidget *AOwner = nullptr);

    QWidget *AdvanceTab = nullptr;
    QWidget *CommentTab = nullptr;
    TCommentFrame *ComFrm = nullptr;

    bool SaveObject(bool IsNew, bool SaveAs) override;
    void UpdateCommandStates() override;

protected:
    // The logins as the Security tab's grantees.
    void FillLists() override;
    // The Advanced tab, empty, for the kind's option boxes.
    QVBoxLayout *CreateAdvanceTab();
    // An option box on the Advanced tab; a toggle is an edit.
    QCheckBox *AddOptionBox(QVBoxLayout *Layout, const QString &Name, const QString &Caption);
    // Closes the Advanced tab, adds the Comment tab, then the Security and SQL Preview tabs.
    void CreateTrailingTabs(QVBoxLayout *Advance);
    // The comment as typed, without its leading blank lines.
    QString CommentText() const;
};
