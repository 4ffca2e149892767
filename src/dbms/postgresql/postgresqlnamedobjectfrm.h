#pragma once

// What the PostgreSQL designers of objects named on the page itself share (schema, database):
// the name edit is the page's object name, so a rename is typed there; an owner box listing
// the users; the Comment, Security and SQL Preview tabs; Save only with a name.

#include "core/privilegeinfo.h"
#include "shell/designer/designobjectfrm.h"

class QComboBox;
class QLineEdit;
class QTimer;
class TCommentFrame;
class TPrivilegesFrame;
class TSQLPreviewFrame;

class TPostgreSQLNamedObjectFrame : public TDesignObjectFrame
{
    Q_OBJECT
public:
    explicit TPostgreSQLNamedObjectFrame(QWidget *AOwner = nullptr);

    QWidget *GeneralTab = nullptr;
    QLineEdit *NameEdit = nullptr;
    // Free text with the users as items.
    QComboBox *OwnerComboBox = nullptr;
    QWidget *CommentTab = nullptr;
    TCommentFrame *ComFrm = nullptr;
    QWidget *SecurityTab = nullptr;
    QWidget *SQLPreviewTab = nullptr;
    TSQLPreviewFrame *PreviewFrame = nullptr;
    QTimer *IdleTimer = nullptr;

    // The flag of the page and of the Security tab, which follows it while the page is ready.
    void SetModified(bool Value) override;
    bool GetModified() const override;
    // The name edit's text, trimmed.
    QString GetObjectName() const override;
    void SetObjectName(const QString &Name) override;
    void UpdateStatus() override;
    // Connects when needed, fills the lists, then loads the object (a new one: clears the
    // loaded definition). An error is shown and the page does not open.
    bool Open() override;
    void ShowContextHelp() override;
    bool SaveObject(bool IsNew, bool SaveAs) override;
    // Save for a new or modified object, Save As for an existing one; neither without a name.
    void UpdateCommandStates() override;

    // On the preview tab the preview is refreshed when it shows the create script, or when the
    // page is new or modified and has a name.
    void PageControlPageChanged();
    virtual void IdleTimerTimer();

protected:
    void ReloadObject() override;
    // The lists the page picks from; errors reach the caller. The owners and grantees here.
    virtual void FillLists();
    virtual void ClearLoaded() = 0;
    // Loads the object and shows it; false when the load failed (shown).
    virtual bool LoadObject() = 0;
    // Marks the page modified while it is ready: every edit of the page's controls.
    void Changed();
    // The Comment, Security (the privileges frame named PrivilegesName) and SQL Preview tabs,
    // after the designer's own tabs.
    TPrivilegesFrame *CreateTrailingTabs(const QString &PrivilegesName,
                                         const TPrivilegeItems &Items);
    // Fills the owner box (an empty item, then the users; its text kept) and the Security
    // tab's grantees (the users, then "public" and the groups), the first one selected.
    // Listing errors reach the caller.
    void ListOwnersAndGrantees();
    // Selects the item with that text; a drop-down list without it shows no selection, an
    // editable box shows the text.
    static void SetComboText(QComboBox *Box, const QString &Text);

private:
    TPrivilegesFrame *FPrivileges = nullptr;
    // During the save of an existing object: its name before the save.
    QString FSavedName;
};
