#pragma once

// The comment editor designers put on their "Comment" tabs and beside grids: a plain
// multi-line text box. The designer reads and writes its text and follows its changes.

#include <QWidget>

class QPlainTextEdit;
class QTabWidget;

class TCommentFrame : public QWidget
{
    Q_OBJECT
public:
    explicit TCommentFrame(QWidget *AParent = nullptr);

    // Tab types a tab character.
    QPlainTextEdit *CommentEdit = nullptr;

protected:
    // Focusing the frame focuses the text box when it can take the focus.
    void focusInEvent(QFocusEvent *Event) override;
};

// Adds a "CommentTab" page holding only a comment frame ("ComFrm") to Pages under Caption; Page
// is set to the page.
TCommentFrame *AddCommentPage(QTabWidget *Pages, QWidget *&Page, const QString &Caption);
