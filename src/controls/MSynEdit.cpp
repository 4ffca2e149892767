/*
 * Extends the Scintilla editor so that dropped local files are announced through FilesDropped
 * instead of entering the text, pasting goes through the clipboard's plain text, and a menu set in
 * PopupMenu replaces the built-in one.
 */
#include "controls/MSynEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QUrl>

namespace
{
// Links that are not local files are skipped; missing data or no links give an empty list.
QStringList LocalFiles(const QMimeData *Data)
{
    QStringList files;
    if (!Data || !Data->hasUrls())
        return files;
    for (const QUrl &url : Data->urls()) {
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    }
    return files;
}
} // namespace

bool TMSynEdit::AcceptFileDrag(QDropEvent *Event)
{
    if (LocalFiles(Event->mimeData()).isEmpty())
        return false;
    // A read-only editor takes no files.
    if (isReadOnly())
        Event->ignore();
    else
        Event->acceptProposedAction();
    // True even when the drag was refused, so the base class does not handle the files as text.
    return true;
}

void TMSynEdit::dragEnterEvent(QDragEnterEvent *Event)
{
    if (!AcceptFileDrag(Event))
        QsciScintilla::dragEnterEvent(Event);
}

void TMSynEdit::dragMoveEvent(QDragMoveEvent *Event)
{
    if (!AcceptFileDrag(Event))
        QsciScintilla::dragMoveEvent(Event);
}

void TMSynEdit::dropEvent(QDropEvent *Event)
{
    const QStringList files = LocalFiles(Event->mimeData());
    if (files.isEmpty()) {
        QsciScintilla::dropEvent(Event);
        return;
    }
    if (isReadOnly()) {
        Event->ignore();
        return;
    }
    Event->acceptProposedAction();
    Q_EMIT FilesDropped(files);
}

void TMSynEdit::paste()
{
    if (isReadOnly())
        return;
    const QString text = QApplication::clipboard()->text();
    // An empty clipboard text leaves the selection alone instead of deleting it.
    if (!text.isEmpty())
        replaceSelectedText(text);
}

void TMSynEdit::keyPressEvent(QKeyEvent *Event)
{
    // Sends the platform's paste shortcut to paste() above, before Scintilla's own key handling
    // sees it.
    if (Event->matches(QKeySequence::Paste)) {
        paste();
        Event->accept();
        return;
    }
    QsciScintilla::keyPressEvent(Event);
}

void TMSynEdit::contextMenuEvent(QContextMenuEvent *Event)
{
    if (!PopupMenu) {
        QsciScintilla::contextMenuEvent(Event);
        return;
    }
    PopupMenu->popup(Event->globalPos());
    Event->accept();
}
