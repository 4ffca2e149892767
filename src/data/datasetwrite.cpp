// The data page's posts and deletes off the main thread: the window goes on while the server
// writes the row, and nothing of the page can change or move the row half-way.

#include "data/datasetfrm.h"

#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "resources/uistrings.h"
#include "resources/uistringsextra.h"
#include "shell/backgroundwork.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <QToolButton>

namespace
{
// While it lives, the user's input to Page and the widgets inside it is dropped (the grid, the
// form, the buttons, the cell editor), but for Stop (its button and Esc); Ctrl+W and Ctrl+F4
// say why the page does not close. The rest of the window takes input as ever.
class TPageInputBlock : public QObject
{
public:
    explicit TPageInputBlock(TDataSetFrame *Page) : m_page(Page) { qApp->installEventFilter(this); }
    ~TPageInputBlock() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        switch (Event->type()) {
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            break;
        default:
            return false;
        }
        auto *widget = qobject_cast<QWidget *>(Watched);
        if (!widget || (widget != m_page && !m_page->isAncestorOf(widget)))
            return false;
        QToolButton *stop = m_page->StopWriteBtn;
        if (stop && (widget == stop || stop->isAncestorOf(widget)))
            return false;
        if (Event->type() == QEvent::KeyPress)
            keyPressed(*static_cast<QKeyEvent *>(Event));
        // An accepted override keeps the key from the window's shortcuts too; the key itself
        // is dropped next.
        Event->accept();
        return true;
    }

private:
    void keyPressed(const QKeyEvent &Key)
    {
        const Qt::KeyboardModifiers held = Key.modifiers() & ~Qt::KeypadModifier;
        const QPointer<TDataSetFrame> page(m_page);
        if (Key.key() == Qt::Key_Escape && held == Qt::NoModifier) {
            // After the key's delivery: Stop may show an error box.
            QTimer::singleShot(0, m_page, [page] { page->StopWriteBtnClick(); });
        } else if ((Key.key() == Qt::Key_W || Key.key() == Qt::Key_F4) &&
                   held == Qt::ControlModifier && !Key.isAutoRepeat()) {
            // What Window -> Close Page says of a page that waits.
            QTimer::singleShot(0, m_page, [page] {
                QWidget *sheet = page->parentWidget();
                QMessageBox::warning(
                    QApplication::activeWindow(), UIStrings::WarningCaption(),
                    UIStrings::PageStillWorking(sheet ? sheet->windowTitle() : page->ObjectName));
            });
        }
    }

    TDataSetFrame *m_page;
};
} // namespace

bool TDataSetFrame::WritingRecord() const
{
    return DataSet && DataSet->Writing();
}

void TDataSetFrame::RunWriteOffMainThread(const std::function<void()> &Write,
                                          const std::function<void()> &Done)
{
    // The page shows the wait only once the server has not answered within a frame's time:
    // a write that ends sooner is never painted as waiting, and no input reaches the page
    // before it ends.
    std::unique_ptr<TPageInputBlock> block;
    const auto showWait = [&] {
        block = std::make_unique<TPageInputBlock>(this);
        setCursor(Qt::WaitCursor);
        ShowWriting(true);
    };
    bool waiting = true;
    // Ends what the page shows of the wait, as soon as the row is stored: the code that waits
    // may go on only later (another page's wait, a message box runs above it).
    const auto endWait = [&] {
        if (!std::exchange(waiting, false))
            return;
        // A write never shown as waiting and stored has had the page's commands set by the
        // row's own change; they are set again once the code that waits has gone on.
        if (block) {
            block.reset();
            unsetCursor();
        } else if (!WritingRecord()) {
            return;
        }
        ShowWriting(false);
    };
    const auto done = qScopeGuard([&] {
        endWait();
        // A refused row counts as writing until its error is raised: the page is told once
        // it has, also while its message box waits.
        QTimer::singleShot(0, this, [this] { ShowWriting(WritingRecord()); });
    });
    RunStatementOffMainThread(
        Write,
        [&] {
            Done();
            if (!WritingRecord())
                endWait();
        },
        showWait);
}

void TDataSetFrame::StopWriteBtnClick()
{
    if (!WritingRecord())
        return;
    try {
        StopWorkIn(this);
    } catch (const std::exception &E) {
        ShowError(E);
    }
}
