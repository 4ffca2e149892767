/*
 * Drives a SQL editor frame through its commands: finding and replacing, going to a line, opening,
 * saving and dropping files, keyword help, line marks, command states and pasting. A test
 * typically builds its own frame, sets the text and the selection, runs a command and compares
 * text, selection and recorded message boxes. Selection and Select translate between character
 * indexes and the byte positions of the editor component. The find options live in the shared
 * application configuration, which is created once before the tests and set back to plain forward
 * search before each of them.
 */
#include "controls/MSynEdit.h"
#include "controls/MSynSQLSyn.h"
#include "controls/MToolBar.h"
#include "core/appconfig.h"
#include "shell/designer/gotolinedlg.h"
#include "shell/designer/syneditfrm.h"

#include "support/modalanswers.h"
#include "support/settingsfiles.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QStringEncoder>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <functional>

using TestSupport::TempFolder;

// Records the addresses the desktop would open.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> Urls;
public Q_SLOTS:
    // Has to be a slot with this name, because QDesktopServices calls the handler by the method
    // name it was given.
    void open(const QUrl &Url) { Urls.append(Url); }
};

class TestSynEditFrame : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void componentsAndCommands();
    void find_data();
    void find();
    void findCommandsNeedText();
    void invalidRegularExpressionIsShown();
    void replace_data();
    void replace();
    void replaceAll_data();
    void replaceAll();
    void replaceAllAnsweredNo();
    void replaceAllKeepsMarks();
    void findOptionsPersisted();
    void gotoLine_data();
    void gotoLine();
    void openFile_data();
    void openFile();
    void saveFile();
    void fileErrorsAreShown();
    void dropFile_data();
    void dropFile();
    void keywordHelp_data();
    void keywordHelp();
    void keywordHelpWithoutWebSite();
    void gutterMarks();
    void commandStates_data();
    void commandStates();
    void changeCase();
    void enterInFindBoxFinds();
    void caretMoveNeedsFocus();
    void pasteKeepsLineEnds_data();
    void pasteKeepsLineEnds();

private:
    TestSettingsFolder m_settings;
};

namespace
{
// The editor's selection in character indexes.
QPair<int, int> Selection(const TSynEditFrame &Frame)
{
    // Scintilla counts positions in bytes of the UTF-8 text, so the bytes before a position are
    // decoded again to count characters. In "Grüße abc" the word abc starts at byte 8 but at
    // character 6, because ü and ß take two bytes each.
    const QByteArray utf8 = Frame.SynEdit->text().toUtf8();
    const long start = Frame.SynEdit->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
    const long end = Frame.SynEdit->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND);
    const int from = int(QString::fromUtf8(utf8.left(start)).size());
    // The pair is start and length, not start and end.
    return {from, int(QString::fromUtf8(utf8.left(end)).size()) - from};
}

// The reverse of Selection: character indexes become byte positions. SCI_SETSEL puts the anchor at
// the first position and the caret at the second, so the caret stands at the end of the selection.
// A length of 0 just places the caret.
void Select(TSynEditFrame &Frame, int Start, int Length)
{
    const QString text = Frame.SynEdit->text();
    const long from = long(text.left(Start).toUtf8().size());
    const long to = long(text.left(Start + Length).toUtf8().size());
    Frame.SynEdit->SendScintilla(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(from),
                                 to);
}

// Sets the fields of the frame directly instead of using the menu commands. Direction is a number:
// 0 searches forward, 1 backward.
void SetOptions(TSynEditFrame &Frame, bool Case, bool Whole, bool Regex, bool Backward)
{
    Frame.CaseSensitive = Case;
    Frame.WholeWord = Whole;
    Frame.RegularExpression = Regex;
    Frame.Direction = Backward ? 1 : 0;
}

void DropFiles(TSynEditFrame &Frame, const QStringList &Files)
{
    QList<QUrl> urls;
    for (const QString &file : Files)
        urls.append(QUrl::fromLocalFile(file));
    // The events hold only a pointer to this object. It can live on the stack because sendEvent
    // returns after the event has been handled.
    QMimeData data;
    data.setUrls(urls);
    // A drop goes where the drag entered.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Sent to the viewport, since that is the widget of a scroll area that receives drag and drop
    // events.
    QApplication::sendEvent(Frame.SynEdit->viewport(), &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Frame.SynEdit->viewport(), &drop);
}

// Decodes the bytes as UTF-8. Its one caller has checked beforehand that they do not start with a
// byte order mark.
QString Utf8WithoutBom(const QByteArray &Bytes)
{
    return QString::fromUtf8(Bytes);
}
} // namespace

void TestSynEditFrame::initTestCase()
{
    // The folder has to be empty before the configuration is created, or stored options would be
    // read from it.
    m_settings.clear();
    QVERIFY(CreateAppConfig().isEmpty());
}

void TestSynEditFrame::init()
{
    // QtTest calls init before each test function and each data row. The reset is needed because a
    // frame takes its find options from the configuration, and findOptionsPersisted leaves whole
    // word and regular expression switched on.
    AppConfig->SetFindCaseSensitive(false);
    AppConfig->SetFindWholeWord(false);
    AppConfig->SetFindRegExpr(false);
    AppConfig->SetFindDirection(0);
}

void TestSynEditFrame::cleanupTestCase()
{
    ReleaseAppConfig();
}

void TestSynEditFrame::componentsAndCommands()
{
    TSynEditFrame frame;
    // Looks the parts up by object name and type, so renaming an object breaks this test even
    // where the member keeps its name.
    for (const char *name : {"SynEdit", "SynEditToolBar", "CloseToolBarBtn", "OpenBtn", "SaveBtn",
                             "CutBtn", "CopyBtn", "PasteBtn", "UndoBtn", "RedoBtn", "FindPanel",
                             "FindEdit", "FindBtn", "ReplacePanel", "ReplaceEdit", "ReplaceBtn"})
        QVERIFY2(frame.findChild<QWidget *>(QLatin1String(name)), name);
    for (const char *name : {"SynEditPopupMenu", "FindOptionsPopupMenu", "ReplacePopupMenu"})
        QVERIFY2(frame.findChild<QMenu *>(QLatin1String(name)), name);
    for (const char *name : {"SynSQLSyn", "SynEditIdleTimer", "MarkImageList"})
        QVERIFY2(frame.findChild<QObject *>(QLatin1String(name)), name);

    // Each entry becomes "text|shortcut" and a separator becomes "-", so the list checks order,
    // captions and shortcuts together. View has no shortcut and therefore ends with a bare bar.
    QStringList captions;
    for (QAction *a : frame.SynEditPopupMenu->actions())
        captions << (a->isSeparator() ? QStringLiteral("-")
                                      : a->text() + u'|' + a->shortcut().toString());
    QCOMPARE(captions, QStringList({"Undo|Ctrl+Z",
                                    "Redo|Ctrl+Shift+Z",
                                    "-",
                                    "Cut|Ctrl+X",
                                    "Copy|Ctrl+C",
                                    "Paste|Ctrl+V",
                                    "-",
                                    "View|",
                                    "-",
                                    "Delete|Del",
                                    "-",
                                    "Uppercase|Alt+F5",
                                    "Lowercase|Ctrl+F5",
                                    "-",
                                    "Goto Line|Ctrl+G",
                                    "-",
                                    "Select All|Ctrl+A",
                                    "-",
                                    "Find|Ctrl+F",
                                    "Replace|Ctrl+R"}));
    QCOMPARE(frame.ViewMenu->menu()->actions(), QList<QAction *>{frame.ViewToolBarMenu});
    QCOMPARE(frame.ViewToolBarMenu->text(), QStringLiteral("ToolBar"));
    captions.clear();
    for (QAction *a : frame.FindOptionsPopupMenu->actions())
        captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
    QCOMPARE(captions,
             QStringList({"Case Sensitive", "Whole Word", "Direction", "-", "Regular Expression"}));
    QCOMPARE(frame.DirectionMenu->menu()->actions(),
             QList<QAction *>({frame.ForwardMenu, frame.BackwardMenu}));
    QCOMPARE(frame.ReplacePopupMenu->actions(), QList<QAction *>{frame.ReplaceAllMenu});
    QCOMPARE(frame.ReplaceAllMenu->text(), QStringLiteral("Replace All"));

    QCOMPARE(frame.FindBtn->text(), QStringLiteral("Find Next"));
    QCOMPARE(frame.FindBtn->menu(), frame.FindOptionsPopupMenu);
    QCOMPARE(frame.ReplaceBtn->menu(), frame.ReplacePopupMenu);
    QCOMPARE(frame.OpenBtn->toolTip(), QStringLiteral("Open from file"));
    QCOMPARE(frame.SaveBtn->toolTip(), QStringLiteral("Save to file"));
    QCOMPARE(frame.FindEdit->toolTip(), QStringLiteral("Find Text"));
    QCOMPARE(frame.ReplaceEdit->toolTip(), QStringLiteral("Replace Text"));

    // At start: the bar hidden, Open hidden on it, standard SQL, no marks.
    QVERIFY(frame.SynEditToolBar->isHidden());
    // Asked through the frame because the bar itself is hidden: isVisible on a button would give
    // false whether or not the button was switched off.
    QVERIFY(!frame.IsToolBarItemVisible(frame.OpenBtn));
    QVERIFY(frame.IsToolBarItemVisible(frame.SaveBtn));
    QCOMPARE(frame.SynSQLSyn->SQLDialect(), 0);
    QVERIFY(!frame.MarksEnabled);
    QVERIFY(!frame.OnCaretMove);
    // The idle timer keeps check marks and enabled states current. The tests call its handler
    // directly instead of waiting for these 100 ms.
    QCOMPARE(frame.SynEditIdleTimer->interval(), 100);
    QVERIFY(frame.SynEditIdleTimer->isActive());
    // There is no find text yet, so there is nothing the button could search for.
    QVERIFY(!frame.FindBtn->isEnabled());
    QCOMPARE(frame.focusProxy(), frame.SynEdit);

    frame.ViewToolBarMenuClick();
    // The frame is not shown in this test, so isVisible would be false in both states; isHidden
    // tells whether the bar itself was switched off.
    QVERIFY(!frame.SynEditToolBar->isHidden());
    // The check mark on the menu follows the bar when the idle handler runs.
    frame.SynEditIdleTimerTimer();
    QVERIFY(frame.ViewToolBarMenu->isChecked());
    frame.CloseToolBarBtn->click();
    QVERIFY(frame.SynEditToolBar->isHidden());
}

void TestSynEditFrame::find_data()
{
    // Positions in these rows are character indexes. A forward search begins at the end of the
    // selection, a backward search at its start.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("options"); // c: case, w: whole word, r: regex, b: backward
    QTest::addColumn<int>("foundStart");  // -1: not found
    QTest::addColumn<int>("foundLength");

    QTest::newRow("forward continues after the selection") << "abc abc abc" << 0 << 3 << "abc"
                                                           << "" << 4 << 3;
    // The caret is inside the third abc, which ends at 11 and so reaches past 9. The match has to
    // end at or before the caret, which leaves the one at 4.
    QTest::newRow("backward from the middle of a line") << "abc abc abc" << 9 << 0 << "abc"
                                                        << "b" << 4 << 3;
    QTest::newRow("backward starts before the selection") << "abc abc abc" << 4 << 3 << "abc"
                                                          << "b" << 0 << 3;
    // The match from 6 to 8 ends exactly at the caret and still counts as lying before it.
    QTest::newRow("backward finds a match ending at the caret") << "xx ab ab" << 8 << 0 << "ab"
                                                                << "b" << 6 << 2;
    QTest::newRow("case-insensitive by default") << "SELECT select" << 0 << 0 << "select"
                                                 << "" << 0 << 6;
    QTest::newRow("case-sensitive") << "SELECT select" << 0 << 0 << "select"
                                    << "c" << 7 << 6;
    QTest::newRow("case-sensitive backward") << "select SELECT x" << 15 << 0 << "select"
                                             << "cb" << 0 << 6;
    // Without the regex option the dot is an ordinary character: axb at 0 is passed over and a.b
    // at 4 is found.
    QTest::newRow("literal dot") << "axb a.b" << 0 << 0 << "a.b"
                                 << "" << 4 << 3;
    QTest::newRow("literal dot backward") << "a.b axb" << 7 << 0 << "a.b"
                                          << "b" << 0 << 3;
    QTest::newRow("literal brackets") << "a1 a[1]" << 0 << 0 << "a[1]"
                                      << "" << 3 << 4;
    QTest::newRow("literal brackets backward") << "a[1] a1" << 7 << 0 << "a[1]"
                                               << "b" << 0 << 4;
    QTest::newRow("literal digits and parentheses") << "f(12) f12 f(1.5)" << 0 << 0 << "f(1.5)"
                                                    << "" << 10 << 6;
    QTest::newRow("literal regex signs") << "a+b a*b $x^|" << 0 << 0 << "$x^|"
                                         << "" << 8 << 4;
    QTest::newRow("regex forward") << "id1 id22 id333" << 0 << 3 << "id\\d+"
                                   << "r" << 4 << 4;
    // The whole id333 from 9 to 14 is selected, not a shorter match such as id3.
    QTest::newRow("regex backward takes the whole last match")
        << "id1 id22 id333" << 14 << 0 << "id\\d+"
        << "rb" << 9 << 5;
    QTest::newRow("regex backward before the selection") << "id1 id22 id333" << 9 << 5 << "id\\d+"
                                                         << "rb" << 4 << 4;
    // Looking for the nearest start from the right would give cx at 5. The expected result is ccx
    // at 4, the match a forward scan gives.
    QTest::newRow("regex backward with a class") << "abx ccx zz" << 10 << 0 << "[a-c]+x"
                                                 << "rb" << 4 << 3;
    // The first line takes ten characters with its line break, so the second select is at 10. The
    // ^ has to match at line starts and not just at the start of the text.
    QTest::newRow("regex backward at line starts")
        << "select 1;\nselect 2;\nx" << 21 << 0 << "^select"
        << "rb" << 10 << 6;
    // Only the text before the selection counts: the run of digits is cut at 2, giving "12" and
    // not the whole number.
    QTest::newRow("regex backward cut at the selection") << "12345" << 2 << 2 << "\\d+"
                                                         << "rb" << 0 << 2;
    // The whole-word condition must cover both alternatives. Applied as \bfrom|to\b it would
    // accept from at 0 inside fromage; from_x fails because the underscore is a word character,
    // which leaves to at 15.
    QTest::newRow("regex alternation whole word") << "fromage from_x to" << 0 << 0 << "from|to"
                                                  << "rw" << 15 << 2;
    QTest::newRow("whole word skips longer identifiers")
        << "col colour col_x col" << 0 << 3 << "col"
        << "w" << 17 << 3;
    QTest::newRow("whole word backward skips longer identifiers")
        << "col colour col_x col" << 17 << 0 << "col"
        << "wb" << 0 << 3;
    // The text from the caret on starts with col, but the x before it makes it part of a longer
    // word. Word boundaries are judged on the full text, not on the part being searched.
    QTest::newRow("whole word inside a word at the caret is no match") << "xcol" << 1 << 0 << "col"
                                                                       << "w" << -1 << 0;
    // The expected start 10 is a character index. In bytes the second Grüße starts at 12, so a
    // mix-up of the two would show here.
    QTest::newRow("text after non-ASCII characters") << "Grüße abc Grüße" << 0 << 5 << "grüße"
                                                     << "" << 10 << 5;
    QTest::newRow("not found") << "abc" << 1 << 1 << "zzz"
                               << "" << -1 << 0;
    // The search does not wrap round to the end of the text.
    QTest::newRow("nothing before the start") << "abc abc" << 0 << 0 << "abc"
                                              << "b" << -1 << 0;
    // The pattern x* matches the empty string in front of a. Selecting it would show nothing and
    // would not move the search on, so it counts as not found.
    QTest::newRow("empty matches are not found") << "abc" << 0 << 0 << "x*"
                                                 << "r" << -1 << 0;
}

void TestSynEditFrame::find()
{
    QFETCH(QString, text);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(QString, pattern);
    QFETCH(QString, options);
    QFETCH(int, foundStart);
    QFETCH(int, foundLength);
    TSynEditFrame frame;
    frame.SynEdit->setText(text);
    Select(frame, selStart, selLength);
    SetOptions(frame, options.contains(u'c'), options.contains(u'w'), options.contains(u'r'),
               options.contains(u'b'));
    const bool found = frame.FindText(pattern);
    // A start of -1 in the row stands for a search that must return false.
    QCOMPARE(found, foundStart >= 0);
    if (found)
        QCOMPARE(Selection(frame), qMakePair(foundStart, foundLength));
    else
        QCOMPARE(Selection(frame), qMakePair(selStart, selLength));
    // Searching must not change the text, whether or not it finds something.
    QCOMPARE(frame.SynEdit->text(), text);
}

void TestSynEditFrame::findCommandsNeedText()
{
    TSynEditFrame frame;
    frame.SynEdit->setText("abc abc");
    Select(frame, 0, 0);
    // Without a find text the box gets the focus and nothing is searched.
    frame.FindMenuClick();
    // The command opens the hidden tool bar, since the find box is on it.
    QVERIFY(!frame.SynEditToolBar->isHidden());
    QCOMPARE(Selection(frame), qMakePair(0, 0));
    frame.FindEdit->setText("abc");
    // The button reacts to the text at once: the idle handler has not been called in between.
    QVERIFY(frame.FindBtn->isEnabled());
    frame.FindMenuClick();
    // The caret was at 0 with nothing selected, so the first match is the one starting there; the
    // next search goes on behind it.
    QCOMPARE(Selection(frame), qMakePair(0, 3));
    frame.FindBtn->click();
    QCOMPARE(Selection(frame), qMakePair(4, 3));
    // A failed search says nothing and changes nothing.
    MessageBoxes boxes;
    frame.FindMenuClick();
    QCOMPARE(Selection(frame), qMakePair(4, 3));
    QVERIFY(boxes.Texts.isEmpty());
    // Replace without a replacement does not replace.
    frame.ReplaceMenuClick();
    QCOMPARE(frame.SynEdit->text(), QStringLiteral("abc abc"));
}

void TestSynEditFrame::invalidRegularExpressionIsShown()
{
    TSynEditFrame frame;
    frame.SynEdit->setText("a(b");
    Select(frame, 1, 0);
    SetOptions(frame, false, false, true, false);
    frame.FindEdit->setText("(b");
    frame.ReplaceEdit->setText("x");
    // Answers Yes, so that a wrongly asked confirmation would not stop Replace All and would show
    // up among the boxes.
    MessageBoxes boxes(QMessageBox::Yes);
    frame.FindMenuClick();
    frame.ReplaceMenuClick();
    frame.ReplaceAllMenuClick();
    // One box for each of the three commands: find, replace and replace all check the pattern
    // themselves.
    QCOMPARE(boxes.Texts.size(), 3);
    for (const QString &text : boxes.Texts)
        QVERIFY2(text.startsWith(QStringLiteral("Invalid regular expression \"(b\": ")),
                 qPrintable(text));
    // No question was asked before the error, and nothing changed.
    QCOMPARE(boxes.Icons, QList<QMessageBox::Icon>(3, QMessageBox::Critical));
    QCOMPARE(frame.SynEdit->text(), QStringLiteral("a(b"));
    QCOMPARE(Selection(frame), qMakePair(1, 0));
    // The same text is found literally without the option.
    frame.RegularExpression = false;
    QVERIFY(frame.FindText("(b"));
    QCOMPARE(Selection(frame), qMakePair(1, 2));
}

void TestSynEditFrame::replace_data()
{
    // The caret stands at the given index with nothing selected; selStart and selLength describe
    // the inserted text, which is selected after a replacement.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("options");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::newRow("plain forward") << "a.b a.b" << 0 << "a.b"
                                   << "XY"
                                   << ""
                                   << "XY a.b" << 0 << 2;
    QTest::newRow("plain backward") << "a.b a.b" << 7 << "a.b"
                                    << "XY"
                                    << "b"
                                    << "a.b XY" << 4 << 2;
    QTest::newRow("regex forward") << "x1 y22" << 0 << "\\d+"
                                   << "N"
                                   << "r"
                                   << "xN y22" << 1 << 1;
    // Backward from the end the pattern takes 22 as a whole. Replacing just the last digit would
    // give "x1 y2N".
    QTest::newRow("regex backward") << "x1 y22" << 6 << "\\d+"
                                    << "N"
                                    << "rb"
                                    << "x1 yN" << 4 << 1;
    // The replacement is the four characters \1$1. They go in as they are, without group
    // references, which gives "\1$1b" and a selection of length 4.
    QTest::newRow("regex replacement is literal") << "ab" << 0 << "(a)"
                                                  << "\\1$1"
                                                  << "r"
                                                  << "\\1$1b" << 0 << 4;
    // The id at 7 starts at the caret and so is not before it, and idx is a longer word, which
    // leaves the id at 0.
    QTest::newRow("whole word backward") << "id idx id" << 7 << "id"
                                         << "k"
                                         << "wb"
                                         << "k idx id" << 0 << 1;
    QTest::newRow("not found") << "abc" << 0 << "z"
                               << "k"
                               << ""
                               << "abc" << 0 << 0;
}

void TestSynEditFrame::replace()
{
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(QString, pattern);
    QFETCH(QString, replacement);
    QFETCH(QString, options);
    QFETCH(QString, result);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    TSynEditFrame frame;
    frame.SynEdit->setText(text);
    Select(frame, caret, 0);
    // Case sensitivity is fixed to off here, so a "c" in the options of a row would have no
    // effect.
    SetOptions(frame, false, options.contains(u'w'), options.contains(u'r'),
               options.contains(u'b'));
    // The return value has to say whether something was replaced. Comparing the texts works
    // because no row replaces a match with the same text.
    QCOMPARE(frame.ReplaceText(pattern, replacement), result != text);
    QCOMPARE(frame.SynEdit->text(), result);
    if (result != text)
        QCOMPARE(Selection(frame), qMakePair(selStart, selLength));

    // A read-only editor is never changed.
    frame.SynEdit->setText(text);
    frame.SynEdit->setReadOnly(true);
    Select(frame, caret, 0);
    // Refused with false even in the rows where the pattern would match.
    QVERIFY(!frame.ReplaceText(pattern, replacement));
    QCOMPARE(frame.SynEdit->text(), text);
}

void TestSynEditFrame::replaceAll_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("options");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("report");
    QTest::newRow("plain") << "a a\na"
                           << "a"
                           << "bb"
                           << ""
                           << "bb bb\nbb"
                           << "3 \"a\" have been replaced.";
    // The search must go on behind the inserted text. Looking at it again would find the a in aa
    // without end; instead the two original matches give a count of 2.
    QTest::newRow("replacement holding the text") << "a a"
                                                  << "a"
                                                  << "aa"
                                                  << ""
                                                  << "aa aa"
                                                  << "2 \"a\" have been replaced.";
    // Finding nothing is reported with a count of 0, after the same question as usual.
    QTest::newRow("nothing found") << "abc"
                                   << "zzz"
                                   << "y"
                                   << ""
                                   << "abc"
                                   << "0 \"zzz\" have been replaced.";
    QTest::newRow("regex") << "v1 v22 x"
                           << "v\\d+"
                           << "V"
                           << "r"
                           << "V V x"
                           << "2 \"v\\d+\" have been replaced.";
    // Both separate words are replaced, while the col at the start of colour stays.
    QTest::newRow("whole word") << "col colour col"
                                << "col"
                                << "c"
                                << "w"
                                << "c colour c"
                                << "2 \"col\" have been replaced.";
    QTest::newRow("after non-ASCII text") << "ä a ü a"
                                          << "a"
                                          << "bß"
                                          << ""
                                          << "ä bß ü bß"
                                          << "2 \"a\" have been replaced.";
    // The caret is at the end and the direction is backward, yet both matches are replaced:
    // Replace All does not follow the stored direction.
    QTest::newRow("stored direction backward") << "a.b a.b"
                                               << "a.b"
                                               << "x"
                                               << "b"
                                               << "x x"
                                               << "2 \"a.b\" have been replaced.";
}

void TestSynEditFrame::replaceAll()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(QString, replacement);
    QFETCH(QString, options);
    QFETCH(QString, result);
    QFETCH(QString, report);
    TSynEditFrame frame;
    frame.SynEdit->setText(text);
    // Searching starts at the top whatever the caret.
    Select(frame, int(text.size()), 0);
    SetOptions(frame, false, options.contains(u'w'), options.contains(u'r'),
               options.contains(u'b'));
    // The menu command takes the pattern and the replacement from these two boxes, not from
    // arguments.
    frame.FindEdit->setText(pattern);
    frame.ReplaceEdit->setText(replacement);
    MessageBoxes boxes(QMessageBox::Yes);
    frame.ReplaceAllMenuClick();
    QCOMPARE(frame.SynEdit->text(), result);
    // The question comes first and the report second; the answer Yes is what lets the command go
    // on to the report.
    QCOMPARE(boxes.Titles, QStringList({"Confirm", "Replace"}));
    QCOMPARE(
        boxes.Texts,
        QStringList({QStringLiteral("Are you sure to replace all \"%1\"?").arg(pattern), report}));
    QCOMPARE(boxes.Icons,
             QList<QMessageBox::Icon>({QMessageBox::Question, QMessageBox::Information}));
    // The direction chosen by the user must be the same after the command, although the replacing
    // ran from the top.
    QCOMPARE(frame.Direction, options.contains(u'b') ? 1 : 0);
    // The last replacement is selected.
    if (result != text) {
        QCOMPARE(frame.SynEdit->selectedText(), replacement);
        // The last place of the replacement in the result is the last one inserted. For "aa aa"
        // that is index 3.
        QCOMPARE(Selection(frame).first, int(result.lastIndexOf(replacement)));
    }
    // One undo takes all the replacements back.
    frame.SynEdit->undo();
    // In the row where nothing is found there is no step to take back, and the text stays as it
    // was set.
    QCOMPARE(frame.SynEdit->text(), text);
}

void TestSynEditFrame::replaceAllAnsweredNo()
{
    TSynEditFrame frame;
    frame.SynEdit->setText("a a");
    frame.FindEdit->setText("a");
    frame.ReplaceEdit->setText("b");
    MessageBoxes boxes(QMessageBox::No);
    frame.ReplaceAllMenuClick();
    // Only the question appears; after No there is no report.
    QCOMPARE(boxes.Titles, QStringList{"Confirm"});
    QCOMPARE(frame.SynEdit->text(), QStringLiteral("a a"));
}

void TestSynEditFrame::replaceAllKeepsMarks()
{
    TSynEditFrame frame;
    frame.MarksEnabled = true;
    // Five lines with four semicolons; the last line has none, hence the count of 4 below. The ä
    // makes byte and character positions differ from the third line on.
    frame.SynEdit->setText("a;\nb;\nä;\nd;\ne");
    for (int line : {0, 2, 4})
        frame.SynEditGutterClick(line);
    // Replaced within lines: the marks stay on their lines.
    QCOMPARE(frame.ReplaceAll(";", "; --"), 4);
    QCOMPARE(frame.SynEdit->text(), QStringLiteral("a; --\nb; --\nä; --\nd; --\ne"));
    for (int line = 0; line < 5; ++line)
        QVERIFY2(frame.LineHasMark(line) == (line % 2 == 0), qPrintable(QString::number(line)));
    // markersAtLine gives a bit mask: 3 is binary 11, so markers 0 and 1 are both on the line.
    QCOMPARE(frame.SynEdit->markersAtLine(2), 3u);
    // Lines joined: a mark goes with its text.
    frame.RegularExpression = true;
    QCOMPARE(frame.ReplaceAll("; --\\n(?=[äd])", " "), 2);
    QCOMPARE(frame.SynEdit->text(), QStringLiteral("a; --\nb ä d; --\ne"));
    QVERIFY(frame.LineHasMark(0));
    QVERIFY(frame.LineHasMark(1));
    QVERIFY(frame.LineHasMark(2));
    // Both markers came along with the joined text.
    QCOMPARE(frame.SynEdit->markersAtLine(1), 3u);
}

void TestSynEditFrame::findOptionsPersisted()
{
    {
        TSynEditFrame first;
        QVERIFY(!first.CaseSensitive && !first.WholeWord && !first.RegularExpression);
        QCOMPARE(first.Direction, 0);
        first.CaseSensitiveMenuClick();
        first.RegularExpressionMenuClick();
        first.BackwardMenuClick();
        // The menu commands write to the configuration at once: the first frame still exists here.
        QVERIFY(AppConfig->GetFindCaseSensitive());
        QVERIFY(!AppConfig->GetFindWholeWord());
        QVERIFY(AppConfig->GetFindRegExpr());
        QCOMPARE(AppConfig->GetFindDirection(), 1);
    }
    {
        TSynEditFrame second;
        QVERIFY(second.CaseSensitive);
        QVERIFY(!second.WholeWord);
        QVERIFY(second.RegularExpression);
        QCOMPARE(second.Direction, 1);
        // The check marks are brought up to date by the idle handler, so it is called before they
        // are read.
        second.SynEditIdleTimerTimer();
        QVERIFY(second.CaseSensitiveMenu->isChecked());
        QVERIFY(!second.WholeWordMenu->isChecked());
        QVERIFY(second.RegularExpressionMenu->isChecked());
        QVERIFY(second.BackwardMenu->isChecked());
        QVERIFY(!second.ForwardMenu->isChecked());
        // The whole-word and case commands are toggles: whole word goes on and case goes off
        // again. The regular expression option is left on.
        second.WholeWordMenuClick();
        second.ForwardMenuClick();
        second.CaseSensitiveMenuClick();
    }
    // Kept in config.xml under the keys as written, also after a restart.
    ReleaseAppConfig();
    // Read after ReleaseAppConfig, so the file holds what the configuration has stored.
    const QByteArray xml = TestSettingsFolder::read(m_settings.file("config.xml"));
    QStringList stored = TestSettingsFolder::rawAttributes(xml, {"FindOptions"});
    // Sorted because the order of the attributes is not what is checked. The underscore sorts
    // after the capital letters, which puts the RegExpr key last.
    stored.sort();
    QCOMPARE(stored, QStringList({"CaseSensitive=False", "Direction=0", "WholeWord=True",
                                  "__20RegExpr=True"}));
    QVERIFY(CreateAppConfig().isEmpty());
    TSynEditFrame third;
    QVERIFY(!third.CaseSensitive);
    QVERIFY(third.WholeWord);
    QVERIFY(third.RegularExpression);
    QCOMPARE(third.Direction, 0);
}

void TestSynEditFrame::gotoLine_data()
{
    // Line numbers typed by the user count from 1, while the expected line counts from 0.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("line"); // -1: the caret stays
    QTest::newRow("line 3") << "3" << int(Qt::Key_Return) << "3" << 2;
    // The text has five lines, so 99 goes to the last one, index 4.
    QTest::newRow("beyond the last line") << "99" << int(Qt::Key_Return) << "99" << 4;
    // The box drops letters while typing: "a2b" leaves "2", which leads to index 1.
    QTest::newRow("letters are refused") << "a2b" << int(Qt::Key_Return) << "2" << 1;
    QTest::newRow("zero") << "0" << int(Qt::Key_Return) << "0" << -1;
    // The box accepts a dot, so the text must still be tested for being a whole number before the
    // caret moves.
    QTest::newRow("not a whole number") << "1.5" << int(Qt::Key_Return) << "1.5" << -1;
    QTest::newRow("only a dot") << "." << int(Qt::Key_Return) << "." << -1;
    QTest::newRow("escape") << "2" << int(Qt::Key_Escape) << "2" << -1;
}

void TestSynEditFrame::gotoLine()
{
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(QString, shown);
    QFETCH(int, line);
    TSynEditFrame frame;
    frame.SynEdit->setText("l1\nl2\nl3\nl4\nl5");
    frame.SynEdit->setCursorPosition(3, 1);
    QString text, title;
    bool okAtStart = true;
    // Has to be set up before the command runs, because the dialog is filled in and closed while
    // GotoLineMenuClick is still at work.
    WhenShown<TGotoLineDialog>([&](TGotoLineDialog *dlg) {
        title = dlg->windowTitle();
        // Noted before typing: with an empty box the OK button must be disabled.
        okAtStart = dlg->OKBtn->isEnabled();
        QTest::keyClicks(dlg->GotoLineEdit, typed);
        text = dlg->GotoLineEdit->text();
        QTest::keyClick(dlg->GotoLineEdit, Qt::Key(key));
    });
    frame.GotoLineMenuClick();
    QCOMPARE(title, QStringLiteral("Goto Line"));
    QVERIFY(!okAtStart);
    QCOMPARE(text, shown);
    int caretLine = -1, caretIndex = -1;
    frame.SynEdit->getCursorPosition(&caretLine, &caretIndex);
    if (line < 0) {
        QCOMPARE(caretLine, 3);
        QCOMPARE(caretIndex, 1);
    } else {
        QCOMPARE(caretLine, line);
        QCOMPARE(caretIndex, 0);
    }
}

void TestSynEditFrame::openFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // The letters outside ASCII all exist in Latin-1, so the same text can be written in each of
    // the encodings below without loss.
    const QString text = QStringLiteral("SELECT 'Grüße' FROM t;\n-- naïve\n");
    // QStringEncoder writes no byte order mark by default; the rows that need one put it in front
    // themselves.
    const auto utf16 = [&](QStringEncoder::Encoding e) {
        QStringEncoder encoder(e);
        return QByteArray(encoder.encode(text));
    };
    QTest::newRow("UTF-16 LE") << QByteArray("\xFF\xFE") + utf16(QStringEncoder::Utf16LE);
    QTest::newRow("UTF-16 BE") << QByteArray("\xFE\xFF") + utf16(QStringEncoder::Utf16BE);
    // Without a mark the encoding has to be recognised from the bytes themselves.
    QTest::newRow("UTF-16 LE without a mark") << QByteArray(utf16(QStringEncoder::Utf16LE));
    QTest::newRow("UTF-8 with a mark") << QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    QTest::newRow("UTF-8") << text.toUtf8();
    // In Latin-1 ü is the single byte FC, which cannot occur in valid UTF-8. That is how this file
    // can be told from the row above.
    QTest::newRow("Latin-1") << text.toLatin1();
}

void TestSynEditFrame::openFile()
{
    QFETCH(QByteArray, bytes);
    TempFolder folder;
    const QString path = folder.write(QStringLiteral("in.sql"), bytes);
    TSynEditFrame frame;
    frame.SynEdit->setText("old text");
    QVERIFY(frame.OpenFile(path));
    // One expected text for all encodings; no mark may be left at its start, and the old text must
    // be gone.
    QCOMPARE(frame.SynEdit->text(), QStringLiteral("SELECT 'Grüße' FROM t;\n-- naïve\n"));
}

void TestSynEditFrame::saveFile()
{
    TempFolder folder;
    const QString path = folder.write(QStringLiteral("out.sql"), "older and longer content");
    TSynEditFrame frame;
    const QString text = QStringLiteral("SELECT 'Grüße' FROM t;\n-- naïve");
    frame.SynEdit->setText(text);
    QVERIFY(frame.SaveFile(path));
    const QByteArray bytes = TestSettingsFolder::read(path);
    // Compares the exact bytes, so the file is UTF-8 with its LF line ends unchanged, nothing
    // added at the end and nothing of the old content left.
    QCOMPARE(bytes, text.toUtf8());
    QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
    // What was saved opens as it was.
    TSynEditFrame other;
    QVERIFY(other.OpenFile(path));
    QCOMPARE(other.SynEdit->text(), Utf8WithoutBom(bytes));
}

void TestSynEditFrame::fileErrorsAreShown()
{
    TempFolder folder;
    TSynEditFrame frame;
    frame.SynEdit->setText("kept");
    MessageBoxes boxes;
    QVERIFY(!frame.OpenFile(folder.file("missing.sql")));
    // Saving does not create missing folders; it fails, and the last check makes sure that no file
    // has appeared.
    QVERIFY(!frame.SaveFile(folder.file("no/such/folder/out.sql")));
    // A folder cannot be read as a file either.
    DropFiles(frame, {folder.path()});
    QCOMPARE(boxes.Texts.size(), 3);
    QVERIFY2(boxes.Texts[0].startsWith("Cannot open file \"" + folder.file("missing.sql")),
             qPrintable(boxes.Texts[0]));
    QVERIFY2(boxes.Texts[1].startsWith("Cannot write file \""), qPrintable(boxes.Texts[1]));
    // Each of the three failures shows one error box, the dropped folder included.
    QCOMPARE(boxes.Icons, QList<QMessageBox::Icon>(3, QMessageBox::Critical));
    // A file that cannot be read must not clear the editor.
    QCOMPARE(frame.SynEdit->text(), QStringLiteral("kept"));
    QVERIFY(!QFile::exists(folder.file("no/such/folder/out.sql")));
}

void TestSynEditFrame::dropFile_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("result");
    // Two files are dropped, but the editor holds the content of the first one afterwards.
    QTest::newRow("editable") << false << "-- first\n";
    QTest::newRow("read-only") << true << "kept";
}

void TestSynEditFrame::dropFile()
{
    QFETCH(bool, readOnly);
    QFETCH(QString, result);
    TempFolder folder;
    const QString first = folder.write("first.sql", "-- first\n");
    const QString second = folder.write("second.sql", "-- second\n");
    TSynEditFrame frame;
    frame.SynEdit->setText("kept");
    frame.SynEdit->setReadOnly(readOnly);
    MessageBoxes boxes;
    DropFiles(frame, {first, second});
    QCOMPARE(frame.SynEdit->text(), result);
    // The handler itself refuses a read-only editor too.
    frame.SynEdit->setText("kept");
    // Called without a drop event, so the result does not depend on whether the editor component
    // lets a drop through when it is read-only.
    frame.SynEditDropFiles({second});
    QCOMPARE(frame.SynEdit->text(),
             readOnly ? QStringLiteral("kept") : QStringLiteral("-- second\n"));
    // Refusing a drop on a read-only editor is silent.
    QVERIFY(boxes.Texts.isEmpty());
}

void TestSynEditFrame::keywordHelp_data()
{
    // The dialect is the number given to SetSQLDialect, and the row names tell which one is meant.
    // The same word can get another suffix under another dialect.
    QTest::addColumn<int>("dialect");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<QString>("searched"); // empty: nothing is searched
    const QString cast = QStringLiteral("SELECT CAST(a AS integer) FROM t1");
    QTest::newRow("data type") << 8 << cast << 19 << 0 << "integer datatype";
    // The word integer covers 17 to 23, so a caret at 24 stands directly behind it and still
    // belongs to it.
    QTest::newRow("caret just after a word") << 8 << cast << 24 << 0 << "integer datatype";
    QTest::newRow("plain identifier") << 8 << cast << 32 << 0 << "t1";
    QTest::newRow("statement keyword") << 8 << cast << 2 << 0 << "SELECT statement";
    QTest::newRow("PostgreSQL function") << 8 << "SELECT now()" << 8 << 0 << "now function";
    // The selection holds two blanks on either side of count. Trimmed, it is a single word, and it
    // is sent without a suffix.
    QTest::newRow("trimmed selection of one word")
        << 8 << "SELECT   count   FROM t" << 7 << 9 << "count";
    // The selection ends at 15, and the caret with it, directly behind t. Several words cannot be
    // searched as one, so the word at the caret is taken.
    QTest::newRow("selection of several words takes the word at the caret")
        << 8 << "SELECT a\nFROM t" << 0 << 15 << "t";
    // Dots do not split a selected name: it is sent complete and without the function suffix.
    QTest::newRow("selected dotted name")
        << 8 << "SELECT pg_catalog.now()" << 7 << 14 << "pg_catalog.now";
    QTest::newRow("selection of punctuated text takes the word at the caret")
        << 8 << "SELECT a,b FROM t" << 7 << 3 << "b";
    QTest::newRow("selection of several lines at a keyword")
        << 8 << "x\nSELECT" << 0 << 8 << "SELECT statement";
    // Blanks are at 6, 7 and 8, so the caret at 7 touches no word and nothing is searched.
    QTest::newRow("caret on blanks") << 8 << "SELECT   1" << 7 << 0 << "";
    // Inside a comment integer is no data type, so the bare word is sent.
    QTest::newRow("word in a comment") << 8 << "-- integer here" << 5 << 0 << "integer";
    QTest::newRow("MySQL data type") << 3 << "a MEDIUMINT" << 4 << 0 << "MEDIUMINT datatype";
    // The word that is a data type for MySQL is a plain identifier in standard SQL and loses its
    // suffix.
    QTest::newRow("MySQL word in standard SQL") << 0 << "a MEDIUMINT" << 4 << 0 << "MEDIUMINT";
    QTest::newRow("MySQL function") << 3 << "group_concat(x)" << 3 << 0 << "group_concat function";
    QTest::newRow("Oracle exception")
        << 4 << "WHEN NO_DATA_FOUND THEN" << 8 << 0 << "NO_DATA_FOUND exception";
    QTest::newRow("Oracle PL/SQL word") << 4 << "ELSIF x THEN" << 1 << 0 << "ELSIF statement";
    QTest::newRow("SQL*Plus word") << 4 << "SPOOL out.txt" << 2 << 0 << "SPOOL statement";
    QTest::newRow("Oracle data type") << 4 << "x VARCHAR2(10)" << 4 << 0 << "VARCHAR2 datatype";
    QTest::newRow("Firebird function") << 1 << "SELECT gen_id(g, 1)" << 9 << 0 << "gen_id function";
    QTest::newRow("SQL Server data type")
        << 2 << "DECLARE @x nvarchar(5)" << 13 << 0 << "nvarchar datatype";
    QTest::newRow("SQLite statement") << 9 << "PRAGMA x" << 1 << 0 << "PRAGMA statement";
    QTest::newRow("MySQL hash comment") << 3 << "# integer" << 4 << 0 << "integer";
    // The counterpart of the row above: where # starts no comment, integer is a data type again.
    QTest::newRow("hash is no comment in standard SQL")
        << 0 << "# integer" << 4 << 0 << "integer datatype";
}

void TestSynEditFrame::keywordHelp()
{
    QFETCH(int, dialect);
    QFETCH(QString, text);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(QString, searched);
    TSynEditFrame frame;
    QStringList sent;
    // Takes the place of the web search and notes the server kind and the text it was handed.
    frame.WebSearch = [&](TDatabaseKind Kind, const QString &Text) {
        sent << QStringLiteral("%1:%2").arg(Kind).arg(Text);
    };
    frame.SetSQLDialect(dialect);
    frame.SynEdit->setText(text);
    Select(frame, selStart, selLength);
    // The kind is fixed to 2 whatever the dialect. The dialect decides how a word is classed,
    // while the kind is just passed on, which is why each expected text starts with "2:".
    frame.ShowKeywordHelp(TItemType(0), TDatabaseKind(2));
    // With nothing to search the callback must not be called at all, not even with an empty text.
    QCOMPARE(sent, searched.isEmpty() ? QStringList() : QStringList{"2:" + searched});
}

void TestSynEditFrame::keywordHelpWithoutWebSite()
{
    if (!QStringLiteral(QUORNELL_WEB_SITE).isEmpty())
        QSKIP("this build has a web site");
    UrlRecorder recorder;
    // Registered for both schemes before the help is called, or a real browser could open during
    // the test.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &recorder, "open");
    TSynEditFrame frame;
    frame.SynEdit->setText("SELECT 1");
    Select(frame, 2, 0);
    MessageBoxes boxes;
    frame.ShowKeywordHelp(TItemType(0), DatabaseKind::PostgreSQL);
    // Removed before the checks: a failing QCOMPARE leaves the function at once, and the handlers
    // would then point to a recorder that no longer exists.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    // Without a product site: the server kind's documentation search, with the word.
    QCOMPARE(recorder.Urls.size(), 1);
    QCOMPARE(recorder.Urls[0].host(), QStringLiteral("www.postgresql.org"));
    // The query has to begin with the word at the caret. What follows it is left open, so a suffix
    // such as "statement" does not matter.
    QVERIFY2(recorder.Urls[0].toString().contains(QLatin1String("q=SELECT")),
             qPrintable(recorder.Urls[0].toString()));
    QVERIFY(boxes.Texts.isEmpty());
}

void TestSynEditFrame::gutterMarks()
{
    TSynEditFrame frame;
    frame.SynEdit->setText("a\nb\nc");
    // Marks are off in a new frame, and a click in the gutter then sets nothing.
    frame.SynEditGutterClick(1);
    QVERIFY(!frame.LineHasMark(1));
    frame.MarksEnabled = true;
    frame.SynEditGutterClick(1);
    QVERIFY(frame.LineHasMark(1));
    QVERIFY(!frame.LineHasMark(0));
    QCOMPARE(frame.SynEditSpecialLineMarkup(1), QColor(255, 0, 0));
    // An invalid colour means that the line has no special background.
    QVERIFY(!frame.SynEditSpecialLineMarkup(0).isValid());
    // The image in the gutter and the red line background.
    QCOMPARE(frame.SynEdit->markersAtLine(1), 3u);
    // A second click on the same line takes the mark away, and both markers with it.
    frame.SynEditGutterClick(1);
    QVERIFY(!frame.LineHasMark(1));
    QCOMPARE(frame.SynEdit->markersAtLine(1), 0u);
    // Marks follow their lines.
    frame.SynEditGutterClick(2);
    frame.SynEdit->insertAt("new\n", 0, 0);
    QVERIFY(frame.LineHasMark(3));
    QVERIFY(!frame.LineHasMark(2));
}

void TestSynEditFrame::commandStates_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("text");
    // The number of characters selected from the start of the text.
    QTest::addColumn<int>("selection");
    QTest::newRow("empty") << false << "" << 0;
    QTest::newRow("text") << false << "abc" << 0;
    QTest::newRow("selection") << false << "abc" << 2;
    QTest::newRow("read-only selection") << true << "abc" << 2;
    QTest::newRow("read-only") << true << "abc" << 0;
}

void TestSynEditFrame::commandStates()
{
    QFETCH(bool, readOnly);
    QFETCH(QString, text);
    QFETCH(int, selection);
    // Something is on the clipboard, so the paste commands depend only on whether the editor can
    // be changed.
    QApplication::clipboard()->setText(QStringLiteral("clip"));
    TSynEditFrame frame;
    // Typed, so that it can be undone.
    frame.SynEdit->insert(text);
    // Set after the text has gone in, because a read-only editor would not take it.
    frame.SynEdit->setReadOnly(readOnly);
    Select(frame, 0, selection);
    frame.FindEdit->setText("a");
    frame.ReplaceEdit->setText("b");
    frame.SynEditIdleTimerTimer();
    // The expected states follow from these three facts, so a new data row needs no expected
    // columns of its own.
    const bool editable = !readOnly, hasText = !text.isEmpty(), selected = selection > 0;
    QCOMPARE(frame.OpenBtn->isEnabled(), editable);
    // Saving needs text but no write access to the editor, unlike opening, which replaces the
    // text.
    QCOMPARE(frame.SaveBtn->isEnabled(), hasText);
    // The inserted text is the one step that can be undone, so an empty text leaves nothing to
    // undo.
    QCOMPARE(frame.UndoMenu->isEnabled(), editable && hasText);
    QCOMPARE(frame.UndoBtn->isEnabled(), editable && hasText);
    QVERIFY(!frame.RedoMenu->isEnabled());
    for (QAction *a : {frame.UppercaseMenu, frame.LowercaseMenu, frame.CutMenu, frame.DeleteMenu})
        QCOMPARE(a->isEnabled(), editable && selected);
    QCOMPARE(frame.CutBtn->isEnabled(), editable && selected);
    QCOMPARE(frame.CopyMenu->isEnabled(), selected);
    QCOMPARE(frame.CopyBtn->isEnabled(), selected);
    QCOMPARE(frame.PasteMenu->isEnabled(), editable);
    QCOMPARE(frame.PasteBtn->isEnabled(), editable);
    for (QAction *a : {frame.GotoLineMenu, frame.SelectAllMenu, frame.FindMenu})
        QCOMPARE(a->isEnabled(), hasText);
    // In a read-only editor replacing is hidden and not just disabled.
    QCOMPARE(frame.ReplaceMenu->isVisible(), editable);
    QCOMPARE(frame.IsToolBarItemVisible(frame.ReplacePanel), editable);
    if (editable) {
        QVERIFY(frame.ReplaceBtn->isEnabled());
        frame.ReplaceEdit->clear();
        frame.SynEditIdleTimerTimer();
        // An empty replacement box disables the button, although there is still a find text.
        QVERIFY(!frame.ReplaceBtn->isEnabled());
    }
    if (editable && hasText) {
        frame.UndoMenuClick();
        frame.SynEditIdleTimerTimer();
        // The undo just made is what gives Redo something to do; before it the command was
        // disabled.
        QVERIFY(frame.RedoMenu->isEnabled());
        QVERIFY(frame.RedoBtn->isEnabled());
    }
}

void TestSynEditFrame::changeCase()
{
    TSynEditFrame frame;
    frame.SynEdit->setText("select Straße from t");
    // Selects Straße, which starts at 7 and has six characters.
    Select(frame, 7, 6);
    frame.UppercaseMenuClick();
    QCOMPARE(frame.SynEdit->text(), QStringLiteral("select STRASSE from t"));
    // Uppercase turns ß into SS, so six characters become seven, and the selection has to grow
    // with the text.
    QCOMPARE(Selection(frame), qMakePair(7, 7));
    frame.LowercaseMenuClick();
    // Lowercase cannot know about the ß and gives strasse; the length stays seven.
    QCOMPARE(frame.SynEdit->text(), QStringLiteral("select strasse from t"));
    QCOMPARE(Selection(frame), qMakePair(7, 7));
    frame.DeleteMenuClick();
    // Only the selected word goes; the blanks on both sides of it stay.
    QCOMPARE(frame.SynEdit->text(), QStringLiteral("select  from t"));
}

void TestSynEditFrame::enterInFindBoxFinds()
{
    TSynEditFrame frame;
    frame.SynEdit->setText("x ab ab");
    Select(frame, 0, 0);
    frame.FindEdit->setText("ab");
    QTest::keyClick(frame.FindEdit, Qt::Key_Return);
    // Return in the find box selects the first ab, at 2.
    QCOMPARE(Selection(frame), qMakePair(2, 2));
    frame.ReplaceEdit->setText("Z");
    // Uses the Enter key of the number pad where the find box got Return. The search goes on
    // behind the selected ab, so the second one, at 5, is replaced.
    QTest::keyClick(frame.ReplaceEdit, Qt::Key_Enter);
    QCOMPARE(frame.SynEdit->text(), QStringLiteral("x ab Z"));
}

void TestSynEditFrame::caretMoveNeedsFocus()
{
    QWidget window;
    auto *frame = new TSynEditFrame(&window);
    auto *other = new QLineEdit(&window);
    other->move(0, 300);
    frame->SynEdit->setText("abc\ndef");
    QList<QObject *> senders;
    frame->OnCaretMove = [&](QObject *Sender) { senders << Sender; };
    window.show();
    QApplication::setActiveWindow(&window);
    // A widget gets the keyboard focus only in an active window, so the test waits for that first.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    frame->setFocus();
    // Focus given to the frame has to arrive at the editor, which is its focus proxy.
    QTRY_VERIFY(frame->SynEdit->hasFocus());
    frame->SynEdit->setCursorPosition(1, 2);
    // One move gives one call, and the sender is the editor and not the frame.
    QCOMPARE(senders, QList<QObject *>{frame->SynEdit});
    other->setFocus();
    QTRY_VERIFY(other->hasFocus());
    frame->SynEdit->setCursorPosition(0, 1);
    // The caret was moved while the other box had the focus, so no second call may have come.
    QCOMPARE(senders.size(), 1);
}

// Can stand before the last test's definitions because the class above already declares them as
// slots.
QTEST_MAIN(TestSynEditFrame)
void TestSynEditFrame::pasteKeepsLineEnds_data()
{
    QTest::addColumn<QString>("pasted");
    // Chooses the way in: true presses Ctrl+V in the editor, false triggers the Paste menu. The
    // two must give the same text.
    QTest::addColumn<bool>("keyboard");
    QTest::newRow("CR LF in a literal") << QStringLiteral("SELECT 'a\r\nb' AS t") << false;
    QTest::newRow("CR LF in a literal, Ctrl+V") << QStringLiteral("SELECT 'a\r\nb' AS t") << true;
    QTest::newRow("lone CR") << QStringLiteral("SELECT 'a\rb'") << false;
    QTest::newRow("CR LF lines, Ctrl+V") << QStringLiteral("SELECT 1;\r\nSELECT 2;\r\n") << true;
    // Neither the line separator nor the no-break space may be turned into an ordinary line break
    // or blank.
    QTest::newRow("U+2028, no-break space") << QStringLiteral("SELECT 'a\u2028b\u00a0c'") << false;
}

// Text pasted into the editor keeps its line ends: the editor's own line end is LF, and a CR LF
// inside a pasted literal is what the user means to send.
void TestSynEditFrame::pasteKeepsLineEnds()
{
    QFETCH(QString, pasted);
    QFETCH(bool, keyboard);
    QApplication::clipboard()->setText(pasted);
    TSynEditFrame frame;
    frame.SynEdit->insert(QStringLiteral("-- x\n"));
    // Inserting through the editor's API does not move the caret, so it is sent to the end; the
    // paste then lands behind the first line.
    frame.SynEdit->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    if (keyboard)
        QTest::keyClick(frame.SynEdit, Qt::Key_V, Qt::ControlModifier);
    else
        frame.PasteMenu->trigger();
    // Compared with the clipboard text as it was, so a CR that was added, dropped or changed makes
    // the test fail.
    QCOMPARE(frame.SynEdit->text(), QStringLiteral("-- x\n") + pasted);
    // One step undoes it.
    frame.SynEdit->undo();
    // The line inserted before the paste is a step of its own and has to survive the single undo.
    QCOMPARE(frame.SynEdit->text(), QStringLiteral("-- x\n"));
}

#include "tst_syneditfrm.moc"
