#pragma once

// What the Firebird designers of generators, domains, exceptions and roles share: a General tab
// the designer fills, the Comment and SQL Preview tabs after its own, the idle timer, the open
// and reload of the object, and the save through the designer recipe with ";" between
// statements. A designer gives its loaded record's clear and load; by default Save needs a new
// or modified object with a name, Save As an existing one, and the preview is made anew for a
// new or modified object with a name.

#include "shell/designer/designobjectfrm.h"

class QKeyEvent;
class QTimer;
class TCommentFrame;
class TSQLPreviewFrame;

class TFirebirdNamedDesignFrame : public TDesignObjectFrame
{
    Q_OBJECT
public:
    explicit TFirebirdNamedDesignFrame(QWidget *AOwner = nullptr);
    ~TFirebirdNamedDesignFrame() override;

    QWidget *GeneralTab = nullptr;
    QWidget *CommentTab = nullptr;
    TCommentFrame *ComFrm = nullptr;
    QWidget *SQLPreviewTab = nullptr;
    TSQLPreviewFrame *PreviewFrame = nullptr;
    QTimer *IdleTimer = nullptr;

    void UpdateStatus() override;
    // Connects when needed, fills the lists, then loads the object (a new one: clears the
    // loaded record). An error is shown and the page does not open.
    bool Open() override;
    void ShowContextHelp() override;
    bool SaveObject(bool IsNew, bool SaveAs) override;
    void UpdateCommandStates() override;

    void PageControlPageChanged();
    void IdleTimerTimer();

    // Whether a key typed into a number field is dropped: digits, "." (and "-" with Signed)
    // and the editing keys pass.
    static bool NumberKeyDropped(const QKeyEvent *Key, bool Signed);

protected:
    // The Comment and SQL Preview tabs; the designer's constructor calls it after adding its
    // own tabs.
    void CreateTrailingTabs();
    // Marks the page modified while it is ready: every edit of the page's controls.
    void Changed();
    // Named for the preview refresh and the Save rules of the designer.
    bool HasName() const;
    bool NewOrModifiedWithName() const;
    void ReloadObject() override;
    // The lists the page picks from; errors reach the caller. None in the base.
    virtual void FillLists();
    virtual void ClearLoaded() = 0;
    // Loads the object into the loaded record and the controls; false when the load failed
    // (shown).
    virtual bool LoadInfo() = 0;
    // Whether the preview tab, when shown, is made anew (besides the full script, always).
    virtual bool PreviewOutdated() const;

private:
    bool LoadObject();
};
