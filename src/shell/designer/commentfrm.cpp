#include "shell/designer/commentfrm.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

TCommentFrame::TCommentFrame(QWidget *AParent) : QWidget(AParent)
{
    setObjectName(QStringLiteral("TCommentFrame"));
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
