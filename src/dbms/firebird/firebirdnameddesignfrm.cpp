/*
 * Carries the parts of a designer page that do not depend on the kind of object: its tabs, change
 * tracking, loading, button states and SQL preview. The constructor makes the General tab, and the
 * derived class later calls CreateTrailingTabs, which ends by starting the idle timer. Until then
 * the preview tab and timer are null, so code that can run earlier tests them. Ready separates the
 * user's edits from the changes a load makes to the controls.
 */
#include "dbms/firebird/firebirdnameddesignfrm.h"

#include "controls/MSynEdit.h"
#include "core/helpers.h"
#include "platform/dataset/field.h"
#include "platform/exception.h"
#include "resources/uistrings.h"
#include "shell/designer/commentfrm.h"
#include "shell/designer/sqlpreviewfrm.h"

#include <QAction>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{

// The highlighting of Firebird statements.
constexpr int InterbaseDialect = 1;

// The tab widget takes ownership of the page, so nobody deletes it by hand.
QWidget *AddPage(QTabWidget *Tabs, const QString &Name, const QString &Caption)
{
    auto *page = new QWidget;
    page->setObjectName(Name);
    Tabs->addTab(page, Caption);
    return page;
}

} // namespace

TFirebirdNamedDesignFrame::TFirebirdNamedDesignFrame(QWidget *AOwner) : TDesignObjectFrame(AOwner)
{
    GeneralTab = AddPage(PageControl, QStringLiteral("GeneralTab"), UIStrings::FbGeneralTab());
    // Connected after the General tab is added, so adding it does not run the handler on a
    // half-built page.
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { PageControlPageChanged(); });
}

TFirebirdNamedDesignFrame::~TFirebirdNamedDesignFrame()
{
    // The timer's callback uses this frame, so it stops before the members go. It is null when
    // CreateTrailingTabs was never called.
    if (IdleTimer)
        IdleTimer->stop();
}

void TFirebirdNamedDesignFrame::CreateTrailingTabs()
{
    ComFrm = AddCommentPage(PageControl, CommentTab, UIStrings::FbCommentTab());
    connect(ComFrm->CommentEdit, &QPlainTextEdit::textChanged, this, [this] { Changed(); });

    SQLPreviewTab =
        AddPage(PageControl, QStringLiteral("SQLPreviewTab"), UIStrings::FbSQLPreviewTab());
    PreviewFrame =
        CreatePreviewFrame(SQLPreviewTab, QStringLiteral("PreviewFrame"), InterbaseDialect);
    PreviewFrame->OnCaretMove = [this](QObject *) { UpdateStatus(); };
    auto *previewLayout = new QVBoxLayout(SQLPreviewTab);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    previewLayout->addWidget(PreviewFrame);

    // Created last, since UpdateCommandStates does nothing while the timer is null; the call after
    // it sets the buttons for the first time.
    IdleTimer = CreateIdleTimer(this, [this] { IdleTimerTimer(); });
    UpdateCommandStates();
}

void TFirebirdNamedDesignFrame::Changed()
{
    // A load fills the controls and fires their change signals; with Ready false these do not mark
    // the page modified.
    if (Ready)
        SetModified(true);
}

bool TFirebirdNamedDesignFrame::HasName() const
{
    return !GetObjectName().trimmed().isEmpty();
}

void TFirebirdNamedDesignFrame::UpdateStatus()
{
    TDesignObjectFrame::UpdateStatus();
    if (SQLPreviewTab && PageControl->currentWidget() == SQLPreviewTab)
        ShowCaretPosition(PreviewFrame->SynEdit);
}

bool TFirebirdNamedDesignFrame::Open()
{
    if (!TDesignObjectFrame::Open())
        return false;
    const bool opened = OpenObject([this] { FillLists(); }, [this] { ClearLoaded(); },
                                   [this] { return LoadObject(); });
    // Runs after a failed open too, so that the buttons match the page's state.
    UpdateCommandStates();
    return opened;
}

void TFirebirdNamedDesignFrame::FillLists() {}

bool TFirebirdNamedDesignFrame::LoadObject()
{
    // Ready stays false until the controls are filled. LoadInfo reports failure by its result, so
    // the wait state and Ready are restored on both outcomes.
    Ready = false;
    BeginWait();
    const bool loaded = LoadInfo();
    EndWait();
    Ready = true;
    return loaded;
}

void TFirebirdNamedDesignFrame::ReloadObject()
{
    // The load has shown its error.
    if (!LoadObject())
        throw EAbort();
}

void TFirebirdNamedDesignFrame::ShowContextHelp()
{
    if (PageControl->currentWidget() == SQLPreviewTab)
        PreviewFrame->ShowKeywordHelp(GetObjectType(), GetDatabaseKind());
}

bool TFirebirdNamedDesignFrame::SaveObject(bool IsNew, bool SaveAs)
{
    return RunSaveFlow(IsNew, SaveAs);
}

bool TFirebirdNamedDesignFrame::NewOrModifiedWithName() const
{
    // A new object counts without any edit, but a name of blanks alone never does.
    return (GetIsNew() || GetModified()) && HasName();
}

void TFirebirdNamedDesignFrame::UpdateCommandStates()
{
    // Also reached while the frame is being built.
    if (!IdleTimer)
        return;
    SaveBtn->defaultAction()->setEnabled(NewOrModifiedWithName());
    SaveAsBtn->defaultAction()->setEnabled(!GetIsNew() && HasName());
}

bool TFirebirdNamedDesignFrame::PreviewOutdated() const
{
    return NewOrModifiedWithName();
}

void TFirebirdNamedDesignFrame::PageControlPageChanged()
{
    // The full script is made anew at each visit; otherwise the last preview stays unless
    // PreviewOutdated asks for a new one.
    if (SQLPreviewTab && PageControl->currentWidget() == SQLPreviewTab &&
        (PreviewFrame->ShowFull || PreviewOutdated()))
        PreviewFrame->RefreshPreview();
    UpdateStatus();
}

void TFirebirdNamedDesignFrame::IdleTimerTimer()
{
    UpdateCommandStates();
}

bool TFirebirdNamedDesignFrame::NumberKeyDropped(const QKeyEvent *Key, bool Signed)
{
    static const QList<int> keys = {Qt::Key_Backspace, Qt::Key_Return, Qt::Key_Enter,
                                    Qt::Key_Left,      Qt::Key_Right,  Qt::Key_Tab,
                                    Qt::Key_Delete,    Qt::Key_Home,   Qt::Key_End};
    if (keys.contains(Key->key()) || Key->modifiers().testFlag(Qt::ControlModifier))
        return false;
    const QString text = Key->text();
    // Each key is judged alone, so a second "." passes. With Signed false "-" is dropped, with
    // Signed true it passes; a key that gives no text and is not in the list is dropped as well.
    return !(text.size() == 1 &&
             (text.at(0).isDigit() || text.at(0) == u'.' || (Signed && text.at(0) == u'-')));
}
