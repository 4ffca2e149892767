#include "controls/dbfieldcontrol.h"

#include <QKeyEvent>

bool FieldAcceptsChar(const TField *Field, QChar Char)
{
    if (!Field)
        return false;
    switch (Field->DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftLargeint:
    case ftAutoInc:
        return Char.isDigit() || Char == u'+' || Char == u'-';
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
        return Char.isDigit() || Char == u'+' || Char == u'-' || Char == u'.' || Char == u'e' ||
               Char == u'E';
    default:
        return true;
    }
}

namespace
{
bool IsPrintable(const QKeyEvent *Event)
{
    const QString text = Event->text();
    return !text.isEmpty() && text.at(0).isPrint() &&
           !(Event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}
} // namespace

bool IsEditingKey(const QKeyEvent *Event)
{
    if (Event->matches(QKeySequence::Cut) || Event->matches(QKeySequence::Paste) ||
        Event->matches(QKeySequence::Undo) || Event->matches(QKeySequence::Redo))
        return true;
    const int key = Event->key();
    return key == Qt::Key_Backspace || key == Qt::Key_Delete || IsPrintable(Event);
}

TValueKeyAction ValueKeyAction(const QKeyEvent *Event, bool Loaded, TFieldDataLink &Link)
{
    const auto needEdit = [&] {
        return Loaded && Link.Edit() ? TValueKeyAction::Pass : TValueKeyAction::Drop;
    };
    const int key = Event->key();
    if (key == Qt::Key_Escape)
        return Loaded ? TValueKeyAction::Reset : TValueKeyAction::Drop;
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return Loaded ? needEdit() : TValueKeyAction::Load;
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete || key == Qt::Key_Tab ||
        Event->matches(QKeySequence::Cut) || Event->matches(QKeySequence::Paste) ||
        Event->matches(QKeySequence::Undo) || Event->matches(QKeySequence::Redo))
        return needEdit();
    if (IsPrintable(Event))
        return FieldAcceptsChar(Link.Field(), Event->text().at(0)) ? needEdit()
                                                                   : TValueKeyAction::Drop;
    return TValueKeyAction::Pass;
}
