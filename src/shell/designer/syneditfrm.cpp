/*
 * Builds a SQL editor widget with a context menu, a tool bar, find and replace, file loading and
 * saving, and marks in the gutter. Menu items, their keys and the tool bar buttons end in shared
 * click handlers that act on SynEdit, while SynEditIdleTimerTimer polls the editor and sets what
 * is enabled, checked or visible. The search options live in fields that are loaded from the
 * settings once and stored again at each change. The editor counts positions in UTF-8 bytes and
 * the search code in QString characters, so finding, selecting and replacing convert between the
 * two.
 */
#include "shell/designer/syneditfrm.h"

#include "controls/MSynEdit.h"
#include "controls/MSynSQLSyn.h"
#include "controls/MToolBar.h"
#include "controls/imagelist.h"
#include "core/appconfig.h"
#include "core/commonfuncs.h"
#include "core/helpers.h"
#include "platform/textreader.h"
#include "resources/uistrings.h"
#include "shell/designer/gotolinedlg.h"
#include "shell/designer/syneditsearch.h"

#include <QActionGroup>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <Qsci/qscilexerxml.h>

namespace
{
// Markers: the gutter image of a marked line and its line background.
constexpr int MarkMarker = 0;
constexpr int MarkLineMarker = 1;
// Margin indexes, from left to right in the gutter.
constexpr int MarksMargin = 0;
constexpr int NumbersMargin = 1;
constexpr int FoldMargin = 2;

// Character (UTF-16) index of a byte position of the editor's UTF-8 text, and back.
int CharIndex(const QByteArray &Utf8, long Position)
{
    // Decodes the bytes before the position and counts the characters. A position outside the text
    // is clamped to its ends. Example: "aé" takes three bytes, so byte 3 gives index 2.
    return int(QString::fromUtf8(Utf8.constData(), qBound(0L, Position, long(Utf8.size()))).size());
}

long BytePosition(const QString &Text, int Index)
{
    // The reverse: encodes the text before Index and counts the bytes, so the cost grows with
    // Index. A character stored as a surrogate pair takes two indexes and four bytes.
    return long(QStringView(Text).left(Index).toUtf8().size());
}

QPixmap MarkPixmap(int Size)
{
    QPixmap pixmap(Size, Size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(0x80, 0, 0));
    painter.setBrush(QColor(0xff, 0x40, 0x40));
    // At size 16 the circle spans 2.5 to 13.5 both ways; the half pixels put the one-pixel outline
    // on pixel centres.
    painter.drawEllipse(QRectF(2.5, 2.5, Size - 5, Size - 5));
    return pixmap;
}

bool IsEnterKey(const QKeyEvent *Event)
{
    // Key_Enter is the key of the numeric pad, Key_Return the main one.
    return Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter;
}
} // namespace

TSynEditFrame::TSynEditFrame(QWidget *AOwner) : QWidget(AOwner)
{
    setObjectName(QStringLiteral("TSynEditFrame"));
    WebSearch = OpenWebSearch;

    SynEdit = new TMSynEdit(this);
    SynEdit->setObjectName(QStringLiteral("SynEdit"));
    SynSQLSyn = new TMSynSQLSyn(this);
    SynSQLSyn->setObjectName(QStringLiteral("SynSQLSyn"));
    MarkImageList = new TImageList(16, 16, this);
    MarkImageList->setObjectName(QStringLiteral("MarkImageList"));
    MarkImageList->Add(QIcon(MarkPixmap(16)));

    // The order matters: the tool bar hangs the find and replace menus on its buttons, and the
    // editor setup takes the context menu and the image from MarkImageList.
    CreateMenus();
    CreateToolBar();
    SetupEditor();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(SynEdit, 1);
    layout->addWidget(SynEditToolBar);

    SynEditIdleTimer = new QTimer(this);
    SynEditIdleTimer->setObjectName(QStringLiteral("SynEditIdleTimer"));
    SynEditIdleTimer->setInterval(100);
    connect(SynEditIdleTimer, &QTimer::timeout, this, [this] { SynEditIdleTimerTimer(); });
    SynEditIdleTimer->start();

    setFocusProxy(SynEdit);
    // Loaded before the call below, so that the option items are checked as stored. That call also
    // sets the states at once instead of after the first 100 ms.
    LoadFindOptions();
    SynEditIdleTimerTimer();
}

TSynEditFrame::~TSynEditFrame() = default;

void TSynEditFrame::SetupEditor()
{
    // The byte arithmetic of CharIndex and BytePosition holds only while the editor keeps its text
    // in UTF-8.
    SynEdit->setUtf8(true);
    // Sets the line end for new lines; line breaks already in a text are not converted.
    SynEdit->setEolMode(QsciScintilla::EolUnix);
    // 13 pixels high; the editor takes font sizes in points.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    const QScreen *screen = QGuiApplication::primaryScreen();
    const qreal dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    // Points are 1/72 inch: at 96 dpi 13 pixels are 9.75 points, at 144 dpi 6.5. Without a screen,
    // or with a resolution of zero, 96 is used.
    font.setPointSizeF(13.0 * 72.0 / (dpi > 0 ? dpi : 96.0));
    font.setStyleStrategy(QFont::NoAntialias);
    SynEdit->setFont(font);
    // With a lexer set the editor draws in the lexer's fonts, so setting the font on the editor
    // alone would not show. SetXMLHighlighter later takes its font from here too.
    SynSQLSyn->setDefaultFont(font);
    SynSQLSyn->setFont(font);
    SynEdit->setLexer(SynSQLSyn);
    SynEdit->setMarginsFont(font);

    // Gutter: marks, line numbers, folding.
    SynEdit->setMarginType(MarksMargin, QsciScintilla::SymbolMargin);
    SynEdit->setMarginWidth(MarksMargin, 24);
    // The mask has one bit per marker: 1 << 0 lets just the mark image into this margin. The
    // background marker is left out of the mask, so it colours the text line instead.
    SynEdit->setMarginMarkerMask(MarksMargin, 1 << MarkMarker);
    // Without this the editor reports no clicks in the margin and marks could not be set with the
    // mouse.
    SynEdit->setMarginSensitivity(MarksMargin, true);
    SynEdit->setMarginType(NumbersMargin, QsciScintilla::NumberMargin);
    SynEdit->setMarginLineNumbers(NumbersMargin, true);
    // The width is measured from this text, which leaves room for five digits.
    SynEdit->setMarginWidth(NumbersMargin, QStringLiteral("00000"));
    SynEdit->setMarginMarkerMask(NumbersMargin, 0);
    SynEdit->setFolding(QsciScintilla::BoxedTreeFoldStyle, FoldMargin);
    SynEdit->markerDefine(MarkImageList->Pixmap(0), MarkMarker);
    SynEdit->markerDefine(QsciScintilla::Background, MarkLineMarker);

    SynEdit->PopupMenu = SynEditPopupMenu;
    connect(SynEdit, &QsciScintilla::marginClicked, this, [this](int Margin, int Line) {
        if (Margin == MarksMargin)
            SynEditGutterClick(Line);
    });
    connect(SynEdit, &QsciScintilla::cursorPositionChanged, this,
            [this] { SynEditStatusChange(); });
    connect(SynEdit, &TMSynEdit::FilesDropped, this,
            [this](const QStringList &Files) { SynEditDropFiles(Files); });
}

void TSynEditFrame::CreateMenus()
{
    // Adds a menu item that calls a handler of the frame. An item with a key is also added to the
    // frame itself: the shortcut then works while the focus is in the frame or a child of it, and
    // two frames in one window do not compete for the key.
    auto addItem = [this](QMenu *Menu, const char *Name, const QString &Caption,
                          const QKeySequence &Keys, void (TSynEditFrame::*Handler)()) {
        auto *action = Menu->addAction(Caption);
        action->setObjectName(QLatin1String(Name));
        if (!Keys.isEmpty()) {
            action->setShortcut(Keys);
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            addAction(action);
        }
        connect(action, &QAction::triggered, this, [this, Handler] { (this->*Handler)(); });
        return action;
    };

    SynEditPopupMenu = new QMenu(this);
    SynEditPopupMenu->setObjectName(QStringLiteral("SynEditPopupMenu"));
    QMenu *m = SynEditPopupMenu;
    UndoMenu = addItem(m, "UndoMenu", UIStrings::Undo(), QKeySequence(QStringLiteral("Ctrl+Z")),
                       &TSynEditFrame::UndoMenuClick);
    RedoMenu = addItem(m, "RedoMenu", UIStrings::Redo(),
                       QKeySequence(QStringLiteral("Ctrl+Shift+Z")), &TSynEditFrame::RedoMenuClick);
    m->addSeparator();
    CutMenu = addItem(m, "CutMenu", UIStrings::Cut(), QKeySequence(QStringLiteral("Ctrl+X")),
                      &TSynEditFrame::CutMenuClick);
    CopyMenu = addItem(m, "CopyMenu", UIStrings::Copy(), QKeySequence(QStringLiteral("Ctrl+C")),
                       &TSynEditFrame::CopyMenuClick);
    PasteMenu = addItem(m, "PasteMenu", UIStrings::Paste(), QKeySequence(QStringLiteral("Ctrl+V")),
                        &TSynEditFrame::PasteMenuClick);
    m->addSeparator();
    QMenu *view = m->addMenu(UIStrings::View());
    view->setObjectName(QStringLiteral("ViewSubMenu"));
    // This is the action that stands for the submenu in its parent, so hiding it takes the whole
    // submenu away.
    ViewMenu = view->menuAction();
    ViewMenu->setObjectName(QStringLiteral("ViewMenu"));
    ViewToolBarMenu = addItem(view, "ViewToolBarMenu", UIStrings::ToolBar(), QKeySequence(),
                              &TSynEditFrame::ViewToolBarMenuClick);
    ViewToolBarMenu->setCheckable(true);
    DeleteSeparator = m->addSeparator();
    DeleteSeparator->setObjectName(QStringLiteral("DeleteSeparator"));
    DeleteMenu = addItem(m, "DeleteMenu", UIStrings::Delete(), QKeySequence(Qt::Key_Delete),
                         &TSynEditFrame::DeleteMenuClick);
    m->addSeparator();
    UppercaseMenu =
        addItem(m, "UppercaseMenu", UIStrings::Uppercase(), QKeySequence(QStringLiteral("Alt+F5")),
                &TSynEditFrame::UppercaseMenuClick);
    LowercaseMenu =
        addItem(m, "LowercaseMenu", UIStrings::Lowercase(), QKeySequence(QStringLiteral("Ctrl+F5")),
                &TSynEditFrame::LowercaseMenuClick);
    m->addSeparator();
    GotoLineMenu =
        addItem(m, "GotoLineMenu", UIStrings::GotoLine(), QKeySequence(QStringLiteral("Ctrl+G")),
                &TSynEditFrame::GotoLineMenuClick);
    m->addSeparator();
    SelectAllMenu =
        addItem(m, "SelectAllMenu", UIStrings::SelectAll(), QKeySequence(QStringLiteral("Ctrl+A")),
                &TSynEditFrame::SelectAllMenuClick);
    m->addSeparator();
    FindMenu = addItem(m, "FindMenu", UIStrings::Find(), QKeySequence(QStringLiteral("Ctrl+F")),
                       &TSynEditFrame::FindMenuClick);
    ReplaceMenu = addItem(m, "ReplaceMenu", UIStrings::Replace(),
                          QKeySequence(QStringLiteral("Ctrl+R")), &TSynEditFrame::ReplaceMenuClick);
    // States are fresh whenever the menu opens, not only at the next timer tick.
    connect(m, &QMenu::aboutToShow, this, [this] { SynEditIdleTimerTimer(); });

    FindOptionsPopupMenu = new QMenu(this);
    FindOptionsPopupMenu->setObjectName(QStringLiteral("FindOptionsPopupMenu"));
    m = FindOptionsPopupMenu;
    CaseSensitiveMenu = addItem(m, "CaseSensitiveMenu", UIStrings::CaseSensitive(), QKeySequence(),
                                &TSynEditFrame::CaseSensitiveMenuClick);
    WholeWordMenu = addItem(m, "WholeWordMenu", UIStrings::WholeWord(), QKeySequence(),
                            &TSynEditFrame::WholeWordMenuClick);
    QMenu *direction = m->addMenu(UIStrings::Direction());
    direction->setObjectName(QStringLiteral("DirectionSubMenu"));
    DirectionMenu = direction->menuAction();
    DirectionMenu->setObjectName(QStringLiteral("DirectionMenu"));
    ForwardMenu = addItem(direction, "ForwardMenu", UIStrings::Forward(), QKeySequence(),
                          &TSynEditFrame::ForwardMenuClick);
    BackwardMenu = addItem(direction, "BackwardMenu", UIStrings::Backward(), QKeySequence(),
                           &TSynEditFrame::BackwardMenuClick);
    // The group is exclusive: checking one direction unchecks the other.
    auto *directions = new QActionGroup(this);
    for (QAction *action : {ForwardMenu, BackwardMenu}) {
        action->setCheckable(true);
        directions->addAction(action);
    }
    m->addSeparator();
    RegularExpressionMenu = addItem(m, "RegularExpressionMenu", UIStrings::RegularExpression(),
                                    QKeySequence(), &TSynEditFrame::RegularExpressionMenuClick);
    // Qt flips the check mark itself on a click, but the fields decide: the handlers change them
    // and SynEditIdleTimerTimer sets the marks from them.
    for (QAction *action : {CaseSensitiveMenu, WholeWordMenu, RegularExpressionMenu})
        action->setCheckable(true);

    ReplacePopupMenu = new QMenu(this);
    ReplacePopupMenu->setObjectName(QStringLiteral("ReplacePopupMenu"));
    ReplaceAllMenu = addItem(ReplacePopupMenu, "ReplaceAllMenu", UIStrings::ReplaceAll(),
                             QKeySequence(), &TSynEditFrame::ReplaceAllMenuClick);
}

void TSynEditFrame::CreateToolBar()
{
    SynEditToolBar = new TMToolBar(this);
    SynEditToolBar->setObjectName(QStringLiteral("SynEditToolBar"));
    SynEditToolBar->setIconSize(QSize(16, 16));
    // Hidden explicitly, so the bar stays away when the frame is shown, until ShowToolBar or
    // ViewToolBarMenuClick brings it up.
    SynEditToolBar->setHidden(true);

    // Makes a button with the same handler type as the menu items, so a button and its menu item
    // can share one. An empty Hint makes the caption the tool tip.
    auto addButton = [this](const char *Name, const QString &Caption, const QString &Hint,
                            const char *Icon, void (TSynEditFrame::*Handler)()) {
        auto *button = new QToolButton(SynEditToolBar);
        button->setObjectName(QLatin1String(Name));
        button->setText(Caption);
        button->setToolTip(Hint.isEmpty() ? Caption : Hint);
        button->setIcon(QIcon::fromTheme(QLatin1String(Icon)));
        button->setAutoRaise(true);
        connect(button, &QToolButton::clicked, this, [this, Handler] { (this->*Handler)(); });
        // A tool bar shows and hides an added widget through the action returned here, not through
        // the widget, so the action is kept for SetToolBarItemVisible.
        FBarActions.insert(button, SynEditToolBar->addWidget(button));
        return button;
    };

    // The button can be clicked only while the bar is shown, so the toggle it shares with the menu
    // item always closes here.
    CloseToolBarBtn = addButton("CloseToolBarBtn", UIStrings::Close(), QString(), "window-close",
                                &TSynEditFrame::ViewToolBarMenuClick);
    OpenBtn = addButton("OpenBtn", UIStrings::Open(), UIStrings::OpenFromFileHint(),
                        "document-open", &TSynEditFrame::OpenBtnClick);
    SetToolBarItemVisible(OpenBtn, false);
    SaveBtn = addButton("SaveBtn", UIStrings::Save(), UIStrings::SaveToFileHint(), "document-save",
                        &TSynEditFrame::SaveBtnClick);
    SaveDivider = SynEditToolBar->addSeparator();
    SaveDivider->setObjectName(QStringLiteral("SaveDivider"));
    CutBtn =
        addButton("CutBtn", UIStrings::Cut(), QString(), "edit-cut", &TSynEditFrame::CutMenuClick);
    CopyBtn = addButton("CopyBtn", UIStrings::Copy(), QString(), "edit-copy",
                        &TSynEditFrame::CopyMenuClick);
    PasteBtn = addButton("PasteBtn", UIStrings::Paste(), QString(), "edit-paste",
                         &TSynEditFrame::PasteMenuClick);
    UndoDivider = SynEditToolBar->addSeparator();
    UndoDivider->setObjectName(QStringLiteral("UndoDivider"));
    UndoBtn = addButton("UndoBtn", UIStrings::Undo(), QString(), "edit-undo",
                        &TSynEditFrame::UndoMenuClick);
    RedoBtn = addButton("RedoBtn", UIStrings::Redo(), QString(), "edit-redo",
                        &TSynEditFrame::RedoMenuClick);

    // Puts an edit and its button into one panel, so both show and hide as a single tool bar item.
    // Edit is a reference and fills the caller's member; Button comes without a parent and is
    // owned by the panel from here on. The event filter sends the edit's key presses to
    // eventFilter.
    auto addBox = [this](const char *PanelName, const char *EditName, const QString &Hint,
                         QToolButton *Button, QLineEdit *&Edit) {
        auto *panel = new QWidget(SynEditToolBar);
        panel->setObjectName(QLatin1String(PanelName));
        Edit = new QLineEdit(panel);
        Edit->setObjectName(QLatin1String(EditName));
        Edit->setToolTip(Hint);
        Edit->setPlaceholderText(Hint);
        Edit->installEventFilter(this);
        Button->setParent(panel);
        // The button itself clicks; only its arrow opens the attached menu.
        Button->setPopupMode(QToolButton::MenuButtonPopup);
        Button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        Button->setAutoRaise(true);
        auto *layout = new QHBoxLayout(panel);
        layout->setContentsMargins(4, 0, 0, 0);
        layout->setSpacing(2);
        layout->addWidget(Edit);
        layout->addWidget(Button);
        FBarActions.insert(panel, SynEditToolBar->addWidget(panel));
        return panel;
    };

    FindBtn = new QToolButton;
    FindBtn->setObjectName(QStringLiteral("FindBtn"));
    FindBtn->setText(UIStrings::FindNext());
    FindBtn->setIcon(QIcon::fromTheme(QStringLiteral("edit-find")));
    FindBtn->setMenu(FindOptionsPopupMenu);
    connect(FindBtn, &QToolButton::clicked, this, [this] { FindMenuClick(); });
    FindPanel = addBox("FindPanel", "FindEdit", UIStrings::FindTextHint(), FindBtn, FindEdit);
    // FindEdit exists only after addBox has run, so the connection cannot come earlier.
    connect(FindEdit, &QLineEdit::textChanged, this, [this] { FindEditChange(); });

    ReplaceBtn = new QToolButton;
    ReplaceBtn->setObjectName(QStringLiteral("ReplaceBtn"));
    ReplaceBtn->setText(UIStrings::Replace());
    ReplaceBtn->setIcon(QIcon::fromTheme(QStringLiteral("edit-find-replace")));
    ReplaceBtn->setMenu(ReplacePopupMenu);
    connect(ReplaceBtn, &QToolButton::clicked, this, [this] { ReplaceMenuClick(); });
    ReplacePanel = addBox("ReplacePanel", "ReplaceEdit", UIStrings::ReplaceTextHint(), ReplaceBtn,
                          ReplaceEdit);
    // Also set by the timer; typing must not wait for it.
    auto replaceState = [this] {
        ReplaceBtn->setEnabled(!FindEdit->text().isEmpty() && !ReplaceEdit->text().isEmpty());
    };
    connect(FindEdit, &QLineEdit::textChanged, this, replaceState);
    connect(ReplaceEdit, &QLineEdit::textChanged, this, replaceState);
    // An edit that starts empty sends no textChanged, so the first states are set by hand.
    FindEditChange();
    replaceState();
}

// A widget added to the bar directly is switched through its action. One inside a panel, such as
// FindBtn, has no action in the map and is switched itself.
void TSynEditFrame::SetToolBarItemVisible(QWidget *Item, bool Visible)
{
    if (QAction *action = FBarActions.value(Item))
        action->setVisible(Visible);
    else
        Item->setVisible(Visible);
}

bool TSynEditFrame::IsToolBarItemVisible(QWidget *Item) const
{
    if (QAction *action = FBarActions.value(Item))
        return action->isVisible();
    // Tells the item's own setting, not whether it can be seen now: isVisible would be false
    // whenever the tool bar or the page is hidden.
    return !Item->isHidden();
}

bool TSynEditFrame::IsEditable() const
{
    return !SynEdit->isReadOnly();
}

// The lexer's word lists reach the editor when the lexer is set, so after a change of dialect they
// are sent again by hand. The lexer counts its sets from 1 and the editor from 0: set 3 goes to
// list 2.
void TSynEditFrame::SetSQLDialect(int Dialect)
{
    SynSQLSyn->SetSQLDialect(Dialect);
    for (int set = 1; set <= 8; ++set) {
        const char *words = SynSQLSyn->keywords(set);
        // A set without words is sent as empty text, otherwise the words of the previous dialect
        // would stay in that list.
        SynEdit->SendScintilla(QsciScintillaBase::SCI_SETKEYWORDS, set - 1, words ? words : "");
    }
    // Colours the whole text anew, from 0 to -1 (the end), since text already styled keeps its old
    // colours.
    SynEdit->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0L, -1L);
}

// Swaps the SQL lexer for an XML one in the same font. A non-empty Filter also replaces the SQL
// file filter in the open and save dialogs, which then add no default suffix.
void TSynEditFrame::SetXMLHighlighter(const QString &Filter)
{
    auto *lexer = new QsciLexerXML(this);
    lexer->setObjectName(QStringLiteral("SynXMLSyn"));
    lexer->setDefaultFont(SynSQLSyn->defaultFont(0));
    lexer->setFont(SynSQLSyn->defaultFont(0));
    SynEdit->setLexer(lexer);
    FFileFilter = Filter;
}

QString TSynEditFrame::KeywordHelpText() const
{
    // A selected word (or dotted name) as it stands; a selection of several words, lines or
    // other text is no keyword and is never sent.
    static const QRegularExpression oneWord(QStringLiteral("^[\\w$#@.]+$"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    // Trimmed, so a space or line break caught with the word does no harm. "pkg.proc" passes and
    // is returned without a kind; "a = b" fails, and the word at the caret is used instead.
    const QString selected = SynEdit->selectedText().trimmed();
    if (oneWord.match(selected).hasMatch())
        return selected;

    // The flag 1 keeps both searches to word characters, so they stop at a space, an operator or a
    // dot that is not set as a word character.
    const long caret = SynEdit->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    const long start = SynEdit->SendScintilla(QsciScintillaBase::SCI_WORDSTARTPOSITION,
                                              static_cast<unsigned long>(caret), 1L);
    const long end = SynEdit->SendScintilla(QsciScintillaBase::SCI_WORDENDPOSITION,
                                            static_cast<unsigned long>(caret), 1L);
    // With the caret at no word both searches stay where it is and the range is empty.
    if (start >= end)
        return QString();
    // The lexer styles lazily, and a word only once it sees what follows: style its line
    // with the line break.
    const long line = SynEdit->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION,
                                             static_cast<unsigned long>(start));
    const long lineCount = SynEdit->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT);
    const long lineStart = SynEdit->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE,
                                                  static_cast<unsigned long>(line));
    // The last line has no line after it; -1 stands for the end of the text.
    const long styleEnd = line + 1 < lineCount
                              ? SynEdit->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE,
                                                       static_cast<unsigned long>(line + 1))
                              : -1L;
    // Styling is valid up to the end styled; the lexer restarts from there at the latest.
    const long styled = SynEdit->SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED);
    // Starts at the earlier of the two places. With the text styled up to 400 and the line at 900
    // it starts at 400, so nothing between is skipped; styled up to 2000, it redoes the text from
    // 900.
    SynEdit->SendScintilla(QsciScintillaBase::SCI_COLOURISE, qMin(styled, lineStart), styleEnd);
    const int style = int(SynEdit->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT,
                                                 static_cast<unsigned long>(start)));
    QString word = SynEdit->text(int(start), int(end));
    // The kind found by the lexer is added to the search words: a word styled as a data type, say
    // DATE, gives "DATE datatype". A word of no special kind goes out bare.
    switch (TMSynSQLSyn::TokenKindOfStyle(style)) {
    case TMSynSQLSyn::TTokenKind::DataType:
        word += QStringLiteral(" datatype");
        break;
    case TMSynSQLSyn::TTokenKind::Exception:
        word += QStringLiteral(" exception");
        break;
    case TMSynSQLSyn::TTokenKind::Function:
        word += QStringLiteral(" function");
        break;
    case TMSynSQLSyn::TTokenKind::Statement:
    case TMSynSQLSyn::TTokenKind::PLSQL:
    case TMSynSQLSyn::TTokenKind::SQLPlus:
        word += QStringLiteral(" statement");
        break;
    case TMSynSQLSyn::TTokenKind::Other:
        break;
    }
    return word;
}

void TSynEditFrame::ShowKeywordHelp(TItemType ObjectType, TDatabaseKind DatabaseKind)
{
    Q_UNUSED(ObjectType);
    const QString word = KeywordHelpText();
    // Nothing to look up, so no search is opened.
    if (word.isEmpty())
        return;
    try {
        // Without a configured web site this says so and sends nothing.
        if (WebSearch)
            WebSearch(DatabaseKind, word);
    } catch (const std::exception &e) {
        ShowError(e);
    }
}

// The lower end of the selection as a character index, whichever end the caret is at; without a
// selection this and SelectionEndChar both give the caret. Each call copies and encodes the whole
// text, so it does not belong in a loop.
int TSynEditFrame::SelectionStartChar() const
{
    return CharIndex(SynEdit->text().toUtf8(),
                     SynEdit->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART));
}

int TSynEditFrame::SelectionEndChar() const
{
    return CharIndex(SynEdit->text().toUtf8(),
                     SynEdit->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND));
}

// Takes characters and selects bytes, leaving the caret at the end. In "é=1", Start 1 and Length 2
// select bytes 2 to 4, because "é" takes two bytes.
void TSynEditFrame::SelectChars(int Start, int Length)
{
    const QString text = SynEdit->text();
    const long start = BytePosition(text, Start);
    const long end = start + long(QStringView(text).mid(Start, Length).toUtf8().size());
    SynEdit->SendScintilla(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(start), end);
}

TSearchOptions TSynEditFrame::CurrentSearchOptions() const
{
    TSearchOptions options;
    options.CaseSensitive = CaseSensitive;
    options.WholeWord = WholeWord;
    options.RegularExpression = RegularExpression;
    // Only 1 means backward; any other stored value searches forward, and the menu marks follow
    // the same rule.
    options.Backward = Direction == 1;
    return options;
}

bool TSynEditFrame::FindText(const QString &Pattern)
{
    const TSearchOptions options = CurrentSearchOptions();
    // Starts beyond the current selection, so a repeated search moves on instead of finding the
    // same match. With 10 to 14 selected, forward starts at 14 and backward at 10.
    const int start = options.Backward ? SelectionStartChar() : SelectionEndChar();
    const auto match = SearchText(SynEdit->text(), start, Pattern, options);
    // Without a match the selection stays as it was.
    if (!match)
        return false;
    SelectChars(match->Start, match->Length);
    return true;
}

// Replaces the next match counted from the current selection. The replacement goes in as it
// stands, without group references, also for a regular expression. An invalid expression may
// throw, which ReplaceMenuClick catches.
bool TSynEditFrame::ReplaceText(const QString &Pattern, const QString &Replacement)
{
    if (!IsEditable() || !FindText(Pattern))
        return false;
    const int start = SelectionStartChar();
    SynEdit->replaceSelectedText(Replacement);
    // Selecting the new text makes the next forward search start after it, so replacing "a" with
    // "aa" does not find its own result again.
    SelectChars(start, int(Replacement.size()));
    return true;
}

// Without settings the fields keep their initial values.
void TSynEditFrame::LoadFindOptions()
{
    if (!AppConfig)
        return;
    CaseSensitive = AppConfig->GetFindCaseSensitive();
    WholeWord = AppConfig->GetFindWholeWord();
    RegularExpression = AppConfig->GetFindRegExpr();
    Direction = AppConfig->GetFindDirection();
}

// Writes just the options that differ from the stored ones; the menu handlers call it after each
// change of a field.
void TSynEditFrame::StoreFindOptions()
{
    if (!AppConfig)
        return;
    if (AppConfig->GetFindCaseSensitive() != CaseSensitive)
        AppConfig->SetFindCaseSensitive(CaseSensitive);
    if (AppConfig->GetFindWholeWord() != WholeWord)
        AppConfig->SetFindWholeWord(WholeWord);
    if (AppConfig->GetFindRegExpr() != RegularExpression)
        AppConfig->SetFindRegExpr(RegularExpression);
    if (AppConfig->GetFindDirection() != Direction)
        AppConfig->SetFindDirection(Direction);
}

// Line counts from 1 and the editor from 0. A value below 1 does nothing, and one past the end
// goes to the last line: 500 in a text of 120 lines gives index 119.
void TSynEditFrame::GotoLine(int Line)
{
    if (Line < 1)
        return;
    SynEdit->setCursorPosition(qMin(Line, SynEdit->lines()) - 1, 0);
    // Unfolds the line if it lies in a collapsed block.
    SynEdit->ensureLineVisible(qMin(Line, SynEdit->lines()) - 1);
}

bool TSynEditFrame::OpenFile(const QString &FileName)
{
    try {
        // The file is read before the text is touched, so a failed read leaves the editor as it
        // was; the user is told and the caller gets false.
        SynEdit->setText(TextReader::ReadTextFile(FileName));
        return true;
    } catch (const std::exception &e) {
        ShowError(e);
        return false;
    }
}

bool TSynEditFrame::SaveFile(const QString &FileName)
{
    try {
        TextReader::WriteTextFile(FileName, SynEdit->text());
        return true;
    } catch (const std::exception &e) {
        ShowError(e);
        return false;
    }
}

bool TSynEditFrame::LineHasMark(int Line) const
{
    // Only the gutter image counts as a mark, not the line background. Line counts from 0.
    return (SynEdit->markersAtLine(Line) & (1u << MarkMarker)) != 0;
}

void TSynEditFrame::ShowToolBar()
{
    SynEditToolBar->setVisible(true);
}

void TSynEditFrame::UndoMenuClick()
{
    SynEdit->undo();
}

void TSynEditFrame::RedoMenuClick()
{
    SynEdit->redo();
}

void TSynEditFrame::CutMenuClick()
{
    SynEdit->cut();
}

void TSynEditFrame::CopyMenuClick()
{
    SynEdit->copy();
}

void TSynEditFrame::PasteMenuClick()
{
    SynEdit->paste();
}

void TSynEditFrame::SelectAllMenuClick()
{
    SynEdit->selectAll();
}

void TSynEditFrame::DeleteMenuClick()
{
    SynEdit->removeSelectedText();
}

// Does nothing without a selection or in a read-only editor, since the shortcuts can call it
// before the timer has disabled the items.
void TSynEditFrame::ChangeSelectedCase(bool Upper)
{
    if (!IsEditable() || !SynEdit->hasSelectedText())
        return;
    const int start = SelectionStartChar();
    const QString text = SynEdit->selectedText();
    const QString changed = Upper ? text.toUpper() : text.toLower();
    SynEdit->replaceSelectedText(changed);
    // The length can change with the case: "ß" becomes "SS" in upper case. The selection therefore
    // takes the size of the new text.
    SelectChars(start, int(changed.size()));
}

void TSynEditFrame::UppercaseMenuClick()
{
    ChangeSelectedCase(true);
}

void TSynEditFrame::LowercaseMenuClick()
{
    ChangeSelectedCase(false);
}

void TSynEditFrame::ViewToolBarMenuClick()
{
    // isHidden is the bar's own flag. isVisible would also be false while the page is not on
    // screen, and the toggle would then open a bar that is already open.
    SynEditToolBar->setVisible(SynEditToolBar->isHidden());
}

void TSynEditFrame::GotoLineMenuClick()
{
    GotoLine(TGotoLineDialog::Execute());
}

void TSynEditFrame::FindEditChange()
{
    FindBtn->setEnabled(!FindEdit->text().isEmpty());
}

bool TSynEditFrame::FindEditKeyDown(QKeyEvent *Event)
{
    if (!IsEnterKey(Event))
        return false;
    // click does nothing on a disabled button, so Enter in an empty box starts no search. The key
    // is used up all the same and does not reach a default button of the dialog.
    FindBtn->click();
    return true;
}

bool TSynEditFrame::ReplaceEditKeyDown(QKeyEvent *Event)
{
    if (!IsEnterKey(Event))
        return false;
    ReplaceBtn->click();
    return true;
}

// Watches the find and replace boxes for Enter. Returning true keeps the key from the box; other
// events go on as usual.
bool TSynEditFrame::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(Event);
        if (Watched == FindEdit && FindEditKeyDown(key))
            return true;
        if (Watched == ReplaceEdit && ReplaceEditKeyDown(key))
            return true;
    }
    return QWidget::eventFilter(Watched, Event);
}

// Serves the menu item, the button and Enter in the find box. With no search text it only opens
// the bar and puts the caret in the box; otherwise it finds the next match.
void TSynEditFrame::FindMenuClick()
{
    ShowToolBar();
    if (FindEdit->text().isEmpty()) {
        FindEdit->setFocus();
        return;
    }
    try {
        FindText(FindEdit->text());
    } catch (const std::exception &e) {
        ShowError(e);
    }
}

void TSynEditFrame::ReplaceMenuClick()
{
    ShowToolBar();
    if (FindEdit->text().isEmpty()) {
        FindEdit->setFocus();
        return;
    }
    // An empty replacement is not taken as a wish to delete: the focus goes to the box instead.
    if (ReplaceEdit->text().isEmpty()) {
        ReplaceEdit->setFocus();
        return;
    }
    try {
        ReplaceText(FindEdit->text(), ReplaceEdit->text());
    } catch (const std::exception &e) {
        ShowError(e);
    }
}

void TSynEditFrame::ReplaceAllMenuClick()
{
    ShowToolBar();
    const QString pattern = FindEdit->text();
    const QString replacement = ReplaceEdit->text();
    if (pattern.isEmpty()) {
        FindEdit->setFocus();
        return;
    }
    if (replacement.isEmpty()) {
        ReplaceEdit->setFocus();
        return;
    }
    try {
        // An invalid expression is reported before the question.
        MakeSearchExpression(pattern, CurrentSearchOptions());
        if (QMessageBox::question(this, UIStrings::Confirm(), UIStrings::ConfirmReplaceAll(pattern),
                                  QMessageBox::Yes | QMessageBox::No) == QMessageBox::No)
            return;
        // The count is shown even when it is 0, so the user learns that nothing matched.
        const int count = ReplaceAll(pattern, replacement);
        QMessageBox::information(this, UIStrings::Replace(),
                                 UIStrings::ReplacedCount(count, pattern));
    } catch (const std::exception &e) {
        ShowError(e);
    }
}

// Builds the new text from the first match to the last, lifts the marks off the lines in between,
// makes the edit and puts the marks back. It relies on matches that come in ascending order and do
// not overlap. Returns the number of matches, or 0 for a read-only editor.
int TSynEditFrame::ReplaceAll(const QString &Pattern, const QString &Replacement)
{
    if (!IsEditable())
        return 0;
    const QString text = SynEdit->text();
    const QList<TTextMatch> matches = SearchAll(text, Pattern, CurrentSearchOptions());
    if (matches.isEmpty())
        return 0;
    // The text from the first match to the end of the last is replaced in one edit: the
    // editor takes time in proportion to the whole text for every edit.
    const int spanStart = matches.first().Start;
    const int spanEnd = matches.last().Start + matches.last().Length;
    // Copies the text between matches and puts the replacement in place of each; scanned is the
    // end of the last match. In "x=ab;ab", replacing "ab" with "c" gives the range 2 to 7 and the
    // span "c;c".
    QString span;
    int scanned = spanStart;
    for (const TTextMatch &m : matches) {
        span += QStringView(text).mid(scanned, m.Start - scanned);
        span += Replacement;
        scanned = m.Start + m.Length;
    }
    // The edit would merge the marks of the lines inside the span into its first line: they
    // are taken off and put back on the lines they belong to, found from the length changes
    // of the matches before each (the start of a match for a line start inside it).
    const QByteArray utf8 = text.toUtf8();
    // Byte positions are worked out from the old text, so this has to come before the edit.
    const long byteStart = BytePosition(text, spanStart);
    const long byteEnd = BytePosition(text, spanEnd);
    const int lastLine = int(SynEdit->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION,
                                                    static_cast<unsigned long>(byteEnd)));
    QList<QPair<int, unsigned>> marks; // new character index of the line start, markers
    qsizetype next = 0;
    int shift = 0;
    long scannedBytes = byteStart;
    int scannedChars = spanStart;
    int line = int(SynEdit->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION,
                                          static_cast<unsigned long>(byteStart)));
    // Starts below the first line of the span, which stays where it is and keeps its marks. The
    // mask ~0u finds a line with any marker, and -1 ends the search.
    while ((line = SynEdit->markerFindNext(line + 1, ~0u)) >= 0 && line <= lastLine) {
        const long lineStart = SynEdit->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE,
                                                      static_cast<unsigned long>(line));
        // Decodes only the bytes since the previous marked line, so the whole loop reads the text
        // once however many marks there are.
        scannedChars += int(
            QString::fromUtf8(utf8.constData() + scannedBytes, lineStart - scannedBytes).size());
        scannedBytes = lineStart;
        const int index = scannedChars;
        for (; next < matches.size() && matches[next].Start + matches[next].Length <= index; ++next)
            shift += int(Replacement.size()) - matches[next].Length;
        // A match can run over a line break. If it starts at 3 and ends at 9 and the line starts
        // at 5, that line start disappears, and its marks go to the line where the replacement
        // begins.
        const bool inside = next < matches.size() && matches[next].Start < index;
        marks.append(
            {(inside ? matches[next].Start : index) + shift, SynEdit->markersAtLine(line)});
        // Removes all markers of the line, which were noted just above; left in place they would
        // be merged into the first line.
        SynEdit->markerDelete(line, -1);
    }

    const QByteArray replacement = span.toUtf8();
    // The target range is edited without touching the selection, and the whole replacement is
    // undone in one step. The length passed is in bytes, hence the encoded copy.
    SynEdit->SendScintilla(QsciScintillaBase::SCI_SETTARGETSTART,
                           static_cast<unsigned long>(byteStart));
    SynEdit->SendScintilla(QsciScintillaBase::SCI_SETTARGETEND,
                           static_cast<unsigned long>(byteEnd));
    SynEdit->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET,
                           static_cast<uintptr_t>(replacement.size()), replacement.constData());

    const QString newText = SynEdit->text();
    for (const auto &[index, markers] : marks) {
        const int line =
            int(SynEdit->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION,
                                       static_cast<unsigned long>(BytePosition(newText, index))));
        // The editor has 32 markers, one bit each. Several old lines can end up on one new line,
        // and a marker added twice would have to be deleted twice, while SynEditGutterClick
        // deletes it once.
        for (int marker = 0; marker < 32; ++marker) {
            if ((markers & (1u << marker)) != 0 &&
                (SynEdit->markersAtLine(line) & (1u << marker)) == 0)
                SynEdit->markerAdd(line, marker);
        }
    }
    // The last replacement is selected, as after replacing one by one.
    SelectChars(spanStart + int(span.size() - Replacement.size()), int(Replacement.size()));
    // For the example "x=c;c" the selection above starts at 2 + (3 - 1) = 4, the second "c".
    return int(matches.size());
}

// The option handlers work alike: change the field, store it, then refresh the check marks at once
// rather than at the next tick.
void TSynEditFrame::CaseSensitiveMenuClick()
{
    CaseSensitive = !CaseSensitive;
    StoreFindOptions();
    SynEditIdleTimerTimer();
}

void TSynEditFrame::WholeWordMenuClick()
{
    WholeWord = !WholeWord;
    StoreFindOptions();
    SynEditIdleTimerTimer();
}

void TSynEditFrame::RegularExpressionMenuClick()
{
    RegularExpression = !RegularExpression;
    StoreFindOptions();
    SynEditIdleTimerTimer();
}

void TSynEditFrame::ForwardMenuClick()
{
    // 0 is forward and 1 is backward, in the field as in the settings.
    Direction = 0;
    StoreFindOptions();
    SynEditIdleTimerTimer();
}

void TSynEditFrame::BackwardMenuClick()
{
    Direction = 1;
    StoreFindOptions();
    SynEditIdleTimerTimer();
}

void TSynEditFrame::OpenBtnClick()
{
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(FFileFilter.isEmpty() ? UIStrings::SQLFileFilter() : FFileFilter);
    // The suffix belongs to SQL files, so it is left out when SetXMLHighlighter has given another
    // filter.
    if (FFileFilter.isEmpty())
        dialog.setDefaultSuffix(UIStrings::SQLFileExtension());
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        OpenFile(dialog.selectedFiles().first());
}

void TSynEditFrame::SaveBtnClick()
{
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(FFileFilter.isEmpty() ? UIStrings::SQLFileFilter() : FFileFilter);
    // Added to a name typed without an extension; with another filter the name is used as typed.
    if (FFileFilter.isEmpty())
        dialog.setDefaultSuffix(UIStrings::SQLFileExtension());
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        SaveFile(dialog.selectedFiles().first());
}

// Opens only the first of the dropped files, which replaces the whole text. A read-only editor
// ignores the drop.
void TSynEditFrame::SynEditDropFiles(const QStringList &FileNames)
{
    if (!IsEditable() || FileNames.isEmpty())
        return;
    OpenFile(FileNames.first());
}

// Sets or removes the mark of a line. Removing takes off both the image and the background.
void TSynEditFrame::SynEditGutterClick(int Line)
{
    if (!MarksEnabled)
        return;
    if (LineHasMark(Line)) {
        SynEdit->markerDelete(Line, MarkMarker);
        SynEdit->markerDelete(Line, MarkLineMarker);
        return;
    }
    // Has to come before the colour is asked for: SynEditSpecialLineMarkup looks for this marker
    // and would give no colour without it.
    SynEdit->markerAdd(Line, MarkMarker);
    const QColor background = SynEditSpecialLineMarkup(Line);
    if (background.isValid()) {
        // The colour belongs to the marker and not to the line, so it applies to all lines that
        // carry it.
        SynEdit->setMarkerBackgroundColor(background, MarkLineMarker);
        SynEdit->markerAdd(Line, MarkLineMarker);
    }
}

QColor TSynEditFrame::SynEditSpecialLineMarkup(int Line) const
{
    // An invalid colour means the line has no special background.
    return LineHasMark(Line) ? QColor(255, 0, 0) : QColor();
}

void TSynEditFrame::SynEditStatusChange()
{
    // Caret moves made while the focus is elsewhere, such as by loading a text, are not reported.
    if (OnCaretMove && SynEdit->hasFocus())
        OnCaretMove(SynEdit);
}

// Sets the states of the menus and the tool bar from the editor and the option fields. A disabled
// item does not react to its key either, so these states also decide which shortcuts work.
void TSynEditFrame::SynEditIdleTimerTimer()
{
    const bool editable = IsEditable();
    // Asks for positions and a length instead of the text, because this runs ten times a second
    // and a copy of a long text would be costly.
    const bool hasSelection = SynEdit->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART) !=
                              SynEdit->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND);
    const bool hasText = SynEdit->SendScintilla(QsciScintillaBase::SCI_GETTEXTLENGTH) > 0;
    const bool canPaste = editable && SynEdit->SendScintilla(QsciScintillaBase::SCI_CANPASTE) != 0;

    OpenBtn->setEnabled(editable);
    SaveBtn->setEnabled(hasText);
    const bool canUndo = editable && SynEdit->isUndoAvailable();
    const bool canRedo = editable && SynEdit->isRedoAvailable();
    UndoMenu->setEnabled(canUndo);
    UndoBtn->setEnabled(canUndo);
    RedoMenu->setEnabled(canRedo);
    RedoBtn->setEnabled(canRedo);
    const bool canChange = editable && hasSelection;
    // Without a selection the delete item is off and its shortcut with it, so the Delete key
    // reaches the editor and removes the character at the caret.
    for (QAction *action : {UppercaseMenu, LowercaseMenu, CutMenu, DeleteMenu})
        action->setEnabled(canChange);
    CutBtn->setEnabled(canChange);
    CopyMenu->setEnabled(hasSelection);
    CopyBtn->setEnabled(hasSelection);
    PasteMenu->setEnabled(canPaste);
    PasteBtn->setEnabled(canPaste);
    GotoLineMenu->setEnabled(hasText);
    SelectAllMenu->setEnabled(hasText);
    FindMenu->setEnabled(hasText);

    // Set again on each tick, because the bar can also be opened by a search or closed by its own
    // button.
    ViewToolBarMenu->setChecked(!SynEditToolBar->isHidden());
    CaseSensitiveMenu->setChecked(CaseSensitive);
    WholeWordMenu->setChecked(WholeWord);
    RegularExpressionMenu->setChecked(RegularExpression);
    ForwardMenu->setChecked(Direction != 1);
    BackwardMenu->setChecked(Direction == 1);

    ReplaceMenu->setVisible(editable);
    // The panel goes through its tool bar action. ReplaceBtn sits inside the panel, has no action
    // of its own and is switched directly.
    SetToolBarItemVisible(ReplacePanel, editable);
    ReplaceBtn->setVisible(editable);
    // The same condition as in CreateToolBar, where it follows the typing; the two have to agree
    // or the button would flicker between states.
    ReplaceBtn->setEnabled(!FindEdit->text().isEmpty() && !ReplaceEdit->text().isEmpty());
}
