// The comment editor of the designers.

#include "shell/designer/commentfrm.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QtTest>

// Checks the keyboard focus of the comment editor in a real, shown window. One case types through
// CommentEdit and expects Tab to land in the text while the window's focus stays put; the other
// gives focus to the frame and expects CommentEdit to end up with it. Both put a second text edit
// in the window as a rival for the focus.
class TestCommentFrame : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void tabTypesATab();
    void focusGoesToTheText();
};

void TestCommentFrame::tabTypesATab()
{
    QWidget window;
    auto *frame = new TCommentFrame(&window);
    auto *after = new QPlainTextEdit(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    frame->CommentEdit->setFocus();
    QTest::keyClicks(frame->CommentEdit, QStringLiteral("a"));
    QTest::keyClick(frame->CommentEdit, Qt::Key_Tab);
    QTest::keyClicks(frame->CommentEdit, QStringLiteral("b"));
    QCOMPARE(frame->CommentEdit->toPlainText(), QStringLiteral("a\tb"));
    // The window's focus, whether or not it was activated yet.
    QCOMPARE(window.focusWidget(), frame->CommentEdit);
    QVERIFY(window.focusWidget() != after);
}

void TestCommentFrame::focusGoesToTheText()
{
    QWidget window;
    auto *other = new QPlainTextEdit(&window);
    auto *frame = new TCommentFrame(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    other->setFocus();
    frame->setFocus();
    // Having focus depends on window activation, which may come late, so the check is retried.
    QTRY_VERIFY(frame->CommentEdit->hasFocus());
}

QTEST_MAIN(TestCommentFrame)
#include "tst_commentfrm.moc"
