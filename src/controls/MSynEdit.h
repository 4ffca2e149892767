#pragma once

// The SQL text editor control: QScintilla's editor that also reports local files dropped on it
// (their text is the owner's business, not the editor's), and pastes text as it is: QScintilla's
// own paste turns every line end into the editor's, a CR LF inside a literal included.

#include <Qsci/qsciscintilla.h>

#include <QStringList>

class QMenu;

class TMSynEdit : public QsciScintilla
{
    Q_OBJECT
public:
    using QsciScintilla::QsciScintilla;

    // Shown instead of the editor's own menu when set; not owned.
    QMenu *PopupMenu = nullptr;

public Q_SLOTS:
    void paste() override;

Q_SIGNALS:
    // Local files dropped on a writable editor, in the order of the drop.
    void FilesDropped(const QStringList &FileNames);

protected:
    void contextMenuEvent(QContextMenuEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;
    void dragEnterEvent(QDragEnterEvent *Event) override;
    void dragMoveEvent(QDragMoveEvent *Event) override;
    void dropEvent(QDropEvent *Event) override;

private:
    // Answers a drag of local files; false when the drag carries none.
    bool AcceptFileDrag(QDropEvent *Event);
};
