/*
 * Exercises a TLogFrame on its own, outside the main window: its pop-up menu, the text it picks
 * for a help search, saving to a file and copying to the clipboard. Each test, and each data row,
 * builds a new frame, so messages never carry over. Helpers that answer a dialog or record an
 * effect are created before the call they serve, because a modal dialog blocks that call until
 * something inside its own event loop answers. Time stamps vary from run to run, so saved and
 * copied text is compared around the stamp or by a pattern.
 */
#include "support/errorboxes.h"
#include "support/testsupport.h"

#include "controls/MLogTree.h"
#include "platform/exception.h"
#include "shell/logfrm.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QLineEdit>
#include <QtTest>

class TestLogFrame : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void menu();
    void popupStates_data();
    void popupStates();
    void helpText_data();
    void helpText();
    void helpWithoutSelectionDoesNothing();
    void helpSearches();
    void saveFile();
    void saveFailureRaises();
    void clearAndCopy();
};

namespace
{
// Answers the file dialogs shown while it lives with a file name, and confirms replacing.
class TFileDialogAnswer
{
public:
    // The file name is captured by value, so the caller's string may be a temporary. The object
    // has to exist before the dialog is opened and must outlive it.
    explicit TFileDialogAnswer(const QString &FileName)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this, FileName] {
            QWidget *modal = QApplication::activeModalWidget();
            // Each dialog once: the queued accept may come after the next tick.
            if (!modal || modal->property("answered").toBool())
                return;
            modal->setProperty("answered", true);
            if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
                // Copied out while the dialog is still alive; the test reads them after the save
                // call has returned.
                Filters = dialog->nameFilters();
                Suffix = dialog->defaultSuffix();
                // selectFile leaves the name box alone once it has the focus, which it gets
                // as the dialog comes up: the name is typed into it instead.
                dialog->setDirectory(QFileInfo(FileName).absolutePath());
                // This is the object name inside Qt's own file dialog widget. A native platform
                // dialog has no such child, and the check below would then fail.
                auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                QVERIFY(name);
                name->setText(QFileInfo(FileName).fileName());
                // Queued: the replace question must not open inside this timer call.
                QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
            } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                // Counted so that a test can tell that the replace question really came up, and
                // came up once.
                ++Questions;
                box->button(QMessageBox::Yes)->click();
            }
        });
        // Ticks are delivered by whichever event loop is running, including the nested one of a
        // modal dialog. That lets the answer arrive while the test itself is blocked in the save
        // call.
        m_timer.start(10);
    }
    QStringList Filters;
    QString Suffix;
    int Questions = 0;

private:
    QTimer m_timer;
};
} // namespace

void TestLogFrame::menu()
{
    TLogFrame frame;
    QCOMPARE(frame.MsgTree->objectName(), QStringLiteral("MsgTree"));
    QStringList items;
    for (QAction *item : frame.LogPopupMenu->actions())
        items.append(item->objectName() + u'=' + item->text());
    // Comparing the whole list fixes the order of the entries too. A separator among them would
    // show up as a lone "=".
    QCOMPARE(items,
             (QStringList{"ClearMenu=Clear",
                          "CopySelectedToClipboardMenu=Copy selected messages to clipboard",
                          "CopyAllMessagesToClipboardMenu=Copy all messages to clipboard",
                          "HelpMenu=Help", "SaveAllMessagesToFileMenu=Save all messages to file"}));
}

void TestLogFrame::popupStates_data()
{
    QTest::addColumn<int>("messages");
    QTest::addColumn<bool>("select");
    QTest::addColumn<bool>("contentItems");   // clear, copy all, save
    QTest::addColumn<bool>("selectionItems"); // copy selected, help
    QTest::newRow("empty tree") << 0 << false << false << false;
    QTest::newRow("messages, none selected") << 2 << false << true << false;
    QTest::newRow("a selected message") << 2 << true << true << true;
}

void TestLogFrame::popupStates()
{
    QFETCH(int, messages);
    QFETCH(bool, select);
    QFETCH(bool, contentItems);
    QFETCH(bool, selectionItems);
    TLogFrame frame;
    for (int i = 0; i < messages; ++i)
        frame.MsgTree->AddMessage(QStringLiteral("m%1").arg(i), 44);
    // No message is selected explicitly: with select true the test relies on the selection that
    // AddMessage leaves behind.
    if (!select)
        frame.MsgTree->clearSelection();
    frame.MsgTreeContextPopup();
    QCOMPARE(frame.ClearMenu->isEnabled(), contentItems);
    QCOMPARE(frame.CopyAllMessagesToClipboardMenu->isEnabled(), contentItems);
    QCOMPARE(frame.SaveAllMessagesToFileMenu->isEnabled(), contentItems);
    QCOMPARE(frame.CopySelectedToClipboardMenu->isEnabled(), selectionItems);
    QCOMPARE(frame.HelpMenu->isEnabled(), selectionItems);
}

void TestLogFrame::helpText_data()
{
    QTest::addColumn<QString>("message"); // added through AddMessage; empty: a hand-made node
    QTest::addColumn<QString>("nodeText");
    QTest::addColumn<int>("child"); // -1: the message node
    QTest::addColumn<QString>("expected");
    // The quoted "t1" is cut out with its quotes, and the spaces on both sides of it stay, hence
    // the two spaces in the expected text.
    QTest::newRow("server error after the stamp") << "ERROR:  relation \"t1\" does not exist"
                                                  << "" << -1 << "ERROR:  relation  does not exist";
    QTest::newRow("further line whole") << "Error 1064: near\n'selet * from x' at line 1"
                                        << "" << 0 << " at line 1";
    QTest::newRow("no bracket: nothing") << ""
                                         << "plain text" << -1 << "";
    QTest::newRow("only a stamp") << ""
                                  << "[12:00]   " << -1 << "";
}

void TestLogFrame::helpText()
{
    QFETCH(QString, message);
    QFETCH(QString, nodeText);
    QFETCH(int, child);
    QFETCH(QString, expected);
    TLogFrame frame;
    QTreeWidgetItem *node = nullptr;
    if (message.isEmpty()) {
        // Bypasses AddMessage, so the node text gets no stamp in front. The tree passed as parent
        // owns the node.
        node = new QTreeWidgetItem(frame.MsgTree, {nodeText});
    } else {
        frame.MsgTree->AddMessage(message, 45);
        node = frame.MsgTree->topLevelItem(0);
        if (child >= 0)
            node = node->child(child);
    }
    QCOMPARE(frame.MessageHelpText(node), expected);
}

void TestLogFrame::helpWithoutSelectionDoesNothing()
{
    TLogFrame frame;
    frame.MsgTree->AddMessage(QStringLiteral("ERROR: x"), 45);
    frame.MsgTree->clearSelection();
    // Qt keeps the current item apart from the selection, so clearing the selection alone would
    // leave a current message.
    frame.MsgTree->setCurrentItem(nullptr);
    ErrorBoxes boxes;
    frame.HelpMenuClick();
    QCOMPARE(boxes.Texts, QStringList{});
}

void TestLogFrame::helpSearches()
{
    if (!QStringLiteral(QUORNELL_WEB_SITE).isEmpty())
        QSKIP("this build has a web site: the search would open a browser");
    TLogFrame frame;
    frame.DatabaseKind = DatabaseKind::MySQL;
    frame.MsgTree->AddMessage(QStringLiteral("ERROR: x"), 45);
    UrlCatcher web({"http", "https"});
    ErrorBoxes boxes;
    frame.ShowMessageHelp();
    // Waits in the event loop until one address has been caught. Just the host is compared, which
    // leaves the search words free to change.
    QTRY_COMPARE(web.Opened.size(), 1);
    QCOMPARE(web.Opened[0].host(), QStringLiteral("dev.mysql.com"));
    QVERIFY(boxes.Texts.isEmpty());
}

void TestLogFrame::saveFile()
{
    TestSupport::TempFolder folder;
    TLogFrame frame;
    frame.MsgTree->AddMessage(QStringLiteral("first\r\nsecond\r\nthird"), 45);
    frame.MsgTree->AddMessage(QStringLiteral("other"), 44);
    // The old file is much longer than the new log. Were it not truncated, the leftover x bytes
    // would appear after the last line break and fail the final comparison.
    QFile old(folder.file(QStringLiteral("messages.log")));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(500, 'x'));
    old.close();
    // The name is given without an extension. The default suffix turns "messages" into
    // "messages.log", which exists already and so brings up the replace question.
    TFileDialogAnswer answer(folder.file(QStringLiteral("messages")));
    frame.SaveAllMessagesToFileMenuClick();
    QCOMPARE(answer.Filters, QStringList{QStringLiteral("Log Files (*.log)")});
    QCOMPARE(answer.Suffix, QStringLiteral("log"));
    QCOMPARE(answer.Questions, 1); // the existing file is replaced after the question
    const QByteArray content = TestSupport::readFile(folder.file(QStringLiteral("messages.log")));
    // Splitting at the line feed alone keeps each carriage return at the end of its piece, so the
    // comparisons also prove the CR LF line ends.
    const QList<QByteArray> lines = content.split('\n');
    QCOMPARE(lines.size(), 5); // four lines and the empty rest after the last break
    QVERIFY2(QRegularExpression(QStringLiteral("^\\[[^\\]]+\\]  first\r$"))
                 .match(QString::fromUtf8(lines[0]))
                 .hasMatch(),
             lines[0].constData());
    QCOMPARE(lines[1], QByteArray("\tsecond\r"));
    QCOMPARE(lines[2], QByteArray("\tthird\r"));
    QVERIFY(lines[3].endsWith("]  other\r"));
    QVERIFY(!lines[3].startsWith('\t'));
    QCOMPARE(lines[4], QByteArray());
}

void TestLogFrame::saveFailureRaises()
{
    TestSupport::TempFolder folder;
    TLogFrame frame;
    frame.MsgTree->AddMessage(QStringLiteral("m"), 44);
    // The folders "no/such" do not exist below the temporary folder, so the file cannot be
    // created. SaveMessagesToFile is called directly to keep the file dialog out of the test.
    QVERIFY_THROWS_EXCEPTION(Exception, frame.SaveMessagesToFile(folder.file("no/such/x.log")));
}

void TestLogFrame::clearAndCopy()
{
    TLogFrame frame;
    frame.MsgTree->AddMessage(QStringLiteral("one\ntwo"), 44);
    frame.CopyAllMessagesToClipboardMenuClick();
    // The single line feed of the message is copied as CR LF. Unlike in the saved file, the second
    // line has no leading tab, and no break follows the last line.
    QVERIFY(QApplication::clipboard()->text().endsWith(QStringLiteral("]  one\r\ntwo")));
    frame.ClearMenuClick();
    QCOMPARE(frame.MsgTree->topLevelItemCount(), 0);
}

QTEST_MAIN(TestLogFrame)
#include "tst_logfrm.moc"
