#pragma once

// What the PostgreSQL designers of an object their page names share: the General tab, the
// Advanced tab's owner box, the Comment, Security and SQL Preview tabs, the idle timer that keeps
// Save and Save As current, and the open and load that the page's edits do not mark.

#include "core/privilegeinfo.h"
#include "shell/designer/designobjectfrm.h"

class QComboBox;
class QFormLayout;
class QTimer;
class TBaseQuery;
class TCommentFrame;
class TPrivilegesFrame;
class TSQLPreviewFrame;

class TPostgreSQLObjectFrame : public TDesignObjectFrame
{
    Q_OBJECT
public:
    explicit TPostgreSQLObjectFrame(QWidget *AOwner = nullptr);
    ~TPostgreSQLObjectFrame() override;

    QWidget *GeneralTab = nullptr;
    QWidget *AdvanceTab = nullptr;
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
    void UpdateStatus() override;
    // Fills the lists, then loads the object (a new one: clears the loaded definition); an
    // error is shown and the page does not open.
    bool Open() override;
    void ShowContextHelp() override;
    bool SaveObject(bool IsNew, bool SaveAs) override;
    // Save for a new or modified object, Save As for an existing one; neither without a name.
    void UpdateCommandStates() override;

    virtual void IdleTimerTimer();
    // On the preview tab the preview is refreshed when it shows the create script, or when the
    // page is new or modified and has a name.
    virtual void PageControlPageChanged();
    // Loads the object and shows it, no edit marked meanwhile; false when the load failed
    // (shown).
    virtual bool LoadDefinition();

protected:
    void ReloadObject() override;
    // Before the lists are filled on each open.
    virtual void PrepareOpen() {}
    // The lists the page picks from; errors reach the caller.
    virtual void FillLists() = 0;
    virtual void ClearLoaded() = 0;
    // Reads the object and shows it; false when the read failed (shown).
    virtual bool LoadObject() = 0;
    // Marks the page modified while it is ready: every edit of the page's controls.
    void Changed();

    // The tabs, each added at the end in the order the designer calls them.
    void AddGeneralTab();
    // The Advanced tab with the owner box (of at least MinWidth) as its first row.
    QFormLayout *AddOwnerTab(int MinWidth = 220);
    void AddCommentTab();
    // The Security tab: the privileges frame named Name offering Items.
    TPrivilegesFrame *AddSecurityTab(const QString &Name, const TPrivilegeItems &Items);
    void AddPreviewTab();
    // Last in a designer's constructor: the tab and timer wiring and the first command states.
    void FinishSetup();

    // The page's query; none is an error.
    TBaseQuery *ListQuery();
    // The schemas, after an empty item for the page's own.
    QStringList ListSchemaItems(TBaseQuery *Query);
    // Fills the owner box: an empty item, then the users.
    void FillOwners(const QStringList &Users);
    // A schema box's schema: its text, or the page's schema when it is empty.
    QString SchemaOf(const QComboBox *Box) const;
    // Chooses Value in a schema box; a schema the list lacks is added.
    static void SetSchemaBox(QComboBox *Box, const QString &Value);
    void ShowOwnerAndComment(const QString &Owner, const QString &Comment);
    QString EditedOwner() const;
    QString EditedComment() const;

private:
    TPrivilegesFrame *FPrivileges = nullptr;
};
