#pragma once

// Runs a designer's key filter on the characters typed into a one-line edit: the filter
// clears the character to drop it.

#include <QEvent>
#include <QKeyEvent>
#include <QObject>

class TEditKeyFilter : public QObject
{
public:
    TEditKeyFilter(QObject *Parent, void (*Filter)(QObject *, QChar &))
        : QObject(Parent), FFilter(Filter)
    {
    }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(Event);
        if (key->text().size() != 1 || (key->modifiers() & Qt::ControlModifier))
            return false;
        QChar typed = key->text().at(0);
        FFilter(Watched, typed);
        return typed.isNull();
    }

private:
    void (*FFilter)(QObject *, QChar &);
};
