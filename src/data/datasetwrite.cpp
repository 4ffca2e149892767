// The data page's posts and deletes off the main thread: the window goes on while the server
// writes the row, and nothing of the page can change or move the row half-way.

#include "data/datasetfrm.h"

#include "core/mquery.h"

#include <QApplication>
#include <QEvent>
#include <QScopeGuard>
#include <QTimer>

namespace
{
// While it lives, the user's input to Page and the widgets inside it is dropped (the grid, the
// form, the buttons, the cell editor): the rest of the window takes input as ever.
class TPageInputBlock : public QObject
{
public:
    explicit TPageInputBlock(QWidget *Page) : m_page(Page) { qApp->installEventFilter(this); }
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
        // An accepted override keeps the key from the window's shortcuts too; the key itself
        // is dropped next.
        Event->accept();
        return true;
    }

private:
    QWidget *m_page;
};
} // namespace

bool TDataSetFrame::WritingRecord() const
{
    return DataSet && DataSet->Writing();
}

void TDataSetFrame::RunWriteOffMainThread(const std::function<void()> &Write)
{
    const TPageInputBlock block(this);
    setCursor(Qt::WaitCursor);
    UpdateStatus();
    const auto done = qScopeGuard([this] {
        unsetCursor();
        // The dataset counts as writing until the post returns: the status is told once it
        // has, also when the post was refused and its message box waits.
        QTimer::singleShot(0, this, [this] { UpdateStatus(); });
    });
    RunStatementOffMainThread(Write);
}
