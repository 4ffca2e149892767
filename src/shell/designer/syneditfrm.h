#pragma once

// The SQL text editor placed wherever SQL is edited or shown: the query page, the definition
// tabs of designers and the DDL preview. It adds to the editor a context menu, a tool bar
// with a find and replace box, find options kept in the settings, keyword help on the web,
// opening and saving SQL files, dropping a file, going to a line and line marks.

#include "core/sharedtypes.h"

#include <QColor>
#include <QHash>
#include <QWidget>
#include <functional>

class QAction;
class QKeyEvent;
class QLineEdit;
class QMenu;
class QTimer;
class QToolButton;
class TImageList;
class TMSynEdit;
class TMSynSQLSyn;
class TMToolBar;
struct TSearchOptions;

// The caret moved in Sender (the editor).
using TCaretMoveEvent = std::function<void(QObject *Sender)>;
// Opens the web search for a text (OpenWebSearch).
using TWebSearchMethod = std::function<void(TDatabaseKind Kind, const QString &Text)>;

class TSynEditFrame : public QWidget
{
    Q_OBJECT
public:
    explicit TSynEditFrame(QWidget *AOwner = nullptr);
    ~TSynEditFrame() override;

    TMSynEdit *SynEdit = nullptr;
    TMSynSQLSyn *SynSQLSyn = nullptr;

    TMToolBar *SynEditToolBar = nullptr;
    QToolButton *CloseToolBarBtn = nullptr;
    QToolButton *OpenBtn = nullptr;
    QToolButton *SaveBtn = nullptr;
    QToolButton *CutBtn = nullptr;
    QToolButton *CopyBtn = nullptr;
    QToolButton *PasteBtn = nullptr;
    QToolButton *UndoBtn = nullptr;
    QToolButton *RedoBtn = nullptr;
    QWidget *FindPanel = nullptr;
    QLineEdit *FindEdit = nullptr;
    QToolButton *FindBtn = nullptr;
    QWidget *ReplacePanel = nullptr;
    QLineEdit *ReplaceEdit = nullptr;
    QToolButton *ReplaceBtn = nullptr;
    // The dividers after Save, after Paste (before Undo).
    QAction *SaveDivider = nullptr;
    QAction *UndoDivider = nullptr;

    QMenu *SynEditPopupMenu = nullptr;
    QAction *UndoMenu = nullptr;
    QAction *RedoMenu = nullptr;
    QAction *CutMenu = nullptr;
    QAction *CopyMenu = nullptr;
    QAction *PasteMenu = nullptr;
    QAction *ViewMenu = nullptr;
    QAction *ViewToolBarMenu = nullptr;
    QAction *DeleteSeparator = nullptr;
    QAction *DeleteMenu = nullptr;
    QAction *UppercaseMenu = nullptr;
    QAction *LowercaseMenu = nullptr;
    QAction *GotoLineMenu = nullptr;
    QAction *SelectAllMenu = nullptr;
    QAction *FindMenu = nullptr;
    QAction *ReplaceMenu = nullptr;

    QMenu *FindOptionsPopupMenu = nullptr;
    QAction *CaseSensitiveMenu = nullptr;
    QAction *WholeWordMenu = nullptr;
    QAction *DirectionMenu = nullptr;
    QAction *ForwardMenu = nullptr;
    QAction *BackwardMenu = nullptr;
    QAction *RegularExpressionMenu = nullptr;

    QMenu *ReplacePopupMenu = nullptr;
    QAction *ReplaceAllMenu = nullptr;

    QTimer *SynEditIdleTimer = nullptr;
    TImageList *MarkImageList = nullptr;

    TCaretMoveEvent OnCaretMove;
    // Gutter clicks toggle line marks only while set.
    bool MarksEnabled = false;
    bool CaseSensitive = false;
    bool WholeWord = false;
    bool RegularExpression = false;
    // 0 forward, 1 backward.
    int Direction = 0;
    // What keyword help opens; OpenWebSearch unless replaced.
    TWebSearchMethod WebSearch;

    // 0 standard, 1 InterBase 6, 2 SQL Server 7, 3 MySQL, 4 Oracle, 5 Sybase, 6 Ingres,
    // 7 SQL Server 2000, 8 PostgreSQL, 9 SQLite.
    void SetSQLDialect(int Dialect);
    // Highlights the text as XML (in the editor's font) and opens and saves files under
    // Filter ("Name (*.a *.b)"; empty keeps the SQL file filter).
    void SetXMLHighlighter(const QString &Filter);
    // Searches the web for the keyword at the caret (or the selected word) with the server
    // kind; errors are shown.
    void ShowKeywordHelp(TItemType ObjectType, TDatabaseKind DatabaseKind);
    // The text keyword help searches for: a selected word (or dotted name) as it stands, else
    // the word at the caret with a suffix for its kind (" datatype", " function" ...); empty
    // for none. A selection of several words or lines is never sent.
    QString KeywordHelpText() const;
    // Selects the next match in the find direction. Raises Exception for an invalid regular
    // expression; a failed search changes nothing.
    bool FindText(const QString &Pattern);
    // Replaces the next match and selects the inserted text; false on a read-only editor.
    bool ReplaceText(const QString &Pattern, const QString &Replacement);
    // Replaces every match from the top of the text forward in one edit (one undo) and
    // returns how many; the stored direction is kept. Raises Exception for an invalid expression.
    int ReplaceAll(const QString &Pattern, const QString &Replacement);
    void LoadFindOptions();
    // Lines count from 1; smaller numbers leave the caret.
    void GotoLine(int Line);
    // Reads the file (encoding detected) into the editor; errors are shown, false then.
    bool OpenFile(const QString &FileName);
    // Writes the text as UTF-8 without a byte-order mark; errors are shown, false then.
    bool SaveFile(const QString &FileName);
    bool LineHasMark(int Line) const;

    void UndoMenuClick();
    void RedoMenuClick();
    void CutMenuClick();
    void CopyMenuClick();
    void PasteMenuClick();
    void SelectAllMenuClick();
    void DeleteMenuClick();
    void UppercaseMenuClick();
    void LowercaseMenuClick();
    void ViewToolBarMenuClick();
    void GotoLineMenuClick();
    void FindEditChange();
    void FindMenuClick();
    void ReplaceMenuClick();
    void ReplaceAllMenuClick();
    void CaseSensitiveMenuClick();
    void WholeWordMenuClick();
    void RegularExpressionMenuClick();
    void ForwardMenuClick();
    void BackwardMenuClick();
    void OpenBtnClick();
    void SaveBtnClick();
    void SynEditDropFiles(const QStringList &FileNames);
    void SynEditGutterClick(int Line);
    // The background of a marked line; an invalid colour keeps the editor's.
    QColor SynEditSpecialLineMarkup(int Line) const;
    void SynEditStatusChange();
    void SynEditIdleTimerTimer();

    // Enter presses the button beside the box; true when the key was taken.
    bool FindEditKeyDown(QKeyEvent *Event);
    bool ReplaceEditKeyDown(QKeyEvent *Event);

    // Shows or hides one item of the tool bar.
    void SetToolBarItemVisible(QWidget *Item, bool Visible);
    // Whether the tool bar shows the item (it may still be hidden with the bar).
    bool IsToolBarItemVisible(QWidget *Item) const;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void CreateToolBar();
    void CreateMenus();
    void SetupEditor();
    void ShowToolBar();
    TSearchOptions CurrentSearchOptions() const;
    void StoreFindOptions();
    void ChangeSelectedCase(bool Upper);
    int SelectionStartChar() const;
    int SelectionEndChar() const;
    // Selects characters [Start, Start + Length) of the text.
    void SelectChars(int Start, int Length);
    bool IsEditable() const;

    QHash<QWidget *, QAction *> FBarActions;
    QString FFileFilter;
};
