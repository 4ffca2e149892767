/*
 * Adds click and double-click callbacks to splitter handles. QSplitter calls createHandle when it
 * needs a handle, and the handle passes its mouse events on to the callbacks stored in its
 * splitter, so all handles of one splitter share them.
 */
#include "controls/MSplitter.h"

#include <QMouseEvent>

namespace
{
class TMSplitterHandle : public QSplitterHandle
{
public:
    TMSplitterHandle(Qt::Orientation AOrientation, TMSplitter *ASplitter)
        : QSplitterHandle(AOrientation, ASplitter), FSplitter(ASplitter)
    {
    }

protected:
    void mousePressEvent(QMouseEvent *Event) override
    {
        FPressPos = Event->position().toPoint();
        QSplitterHandle::mousePressEvent(Event);
    }
    void mouseReleaseEvent(QMouseEvent *Event) override
    {
        // The base class finishes its own release work first, so the callback sees the final pane
        // sizes.
        QSplitterHandle::mouseReleaseEvent(Event);
        // A press and release without a drag is a click.
        if (Event->button() == Qt::LeftButton && FSplitter->OnClick &&
            (Event->position().toPoint() - FPressPos).manhattanLength() <= 2)
            FSplitter->OnClick(FSplitter);
    }
    // Qt sends a press and a release before the double click, so OnClick can run before
    // OnDblClick.
    void mouseDoubleClickEvent(QMouseEvent *Event) override
    {
        if (Event->button() == Qt::LeftButton && FSplitter->OnDblClick)
            FSplitter->OnDblClick(FSplitter);
    }

private:
    TMSplitter *FSplitter;
    QPoint FPressPos;
};
} // namespace

TMSplitter::TMSplitter(QWidget *AParent) : QSplitter(AParent) {}

TMSplitter::TMSplitter(Qt::Orientation AOrientation, QWidget *AParent)
    : QSplitter(AOrientation, AParent)
{
}

QSplitterHandle *TMSplitter::createHandle()
{
    return new TMSplitterHandle(orientation(), this);
}
