/*
 * Wraps a plain text box in a frame that passes keyboard focus on to it, and builds the tab page
 * that holds such a frame. Designers work with the text box directly through CommentEdit.
 */
#include "shell/designer/commentfrm.h"

#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

TCommentFrame::TCommentFrame(QWidget *AParent) : QWidget(AParent)
{
    setObjectName(QStringLiteral("TCommentFrame"));
    // Without a focus policy the frame would not take focus by click or Tab, and focusInEvent
    // would have nothing to forward.
    setFocusPolicy(Qt::StrongFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 2, 2, 0);
    CommentEdit = new QPlainTextEdit(this);
    CommentEdit->setObjectName(QStringLiteral("CommentEdit"));
    CommentEdit->setTabChangesFocus(false);
    CommentEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    CommentEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    CommentEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    layout->addWidget(CommentEdit);
}

void TCommentFrame::focusInEvent(QFocusEvent *Event)
{
    QWidget::focusInEvent(Event);
    if (CommentEdit->isEnabled() && CommentEdit->isVisible() &&
        CommentEdit->focusPolicy() != Qt::NoFocus)
        CommentEdit->setFocus();
}

TCommentFrame *AddCommentPage(QTabWidget *Pages, QWidget *&Page, const QString &Caption)
{
    // Created without a parent; addTab below hands it to Pages, which then owns it along with the
    // frame inside.
    Page = new QWidget;
    Page->setObjectName(QStringLiteral("CommentTab"));
    auto *layout = new QVBoxLayout(Page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *frame = new TCommentFrame(Page);
    frame->setObjectName(QStringLiteral("ComFrm"));
    layout->addWidget(frame);
    Pages->addTab(Page, Caption);
    return frame;
}
