/*
 * Decides what a key press may do to a field's value and keeps a control that shows a long value
 * in step with its data link. The link's four callbacks and the control's key, focus and edit
 * events arrive in TLongValueBinding, which answers through its virtual Show functions and
 * SetControlReadOnly. FLoaded is the state they share: it tells the field's value from a
 * placeholder or an error text, and while it is false the control is read-only and editing keys
 * are dropped. A key has to go through ValueKeyPressed first; the control handles it only when
 * that returns true.
 */
#include "controls/dbfieldcontrol.h"

#include "core/helpers.h"
#include "resources/uistrings.h"

#include <QKeyEvent>

// Judges the character alone, not its place in the text, so "1-2" typed into an integer field
// passes here one character at a time. Without a field nothing is accepted.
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
// Control and Alt combinations are left out because they are commands, even when the event carries
// text.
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
    // The short circuit matters: Edit() is not called while a placeholder is shown, and a refused
    // Edit() drops the key.
    const auto needEdit = [&] {
        return Loaded && Link.Edit() ? TValueKeyAction::Pass : TValueKeyAction::Drop;
    };
    const int key = Event->key();
    if (key == Qt::Key_Escape)
        return Loaded ? TValueKeyAction::Reset : TValueKeyAction::Drop;
    // With the value shown, Enter is an ordinary editing key; before that it only asks for the
    // value.
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return Loaded ? needEdit() : TValueKeyAction::Load;
    // Tab counts as input here, unlike in IsEditingKey, so it too needs a loaded value and edit
    // state.
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete || key == Qt::Key_Tab ||
        Event->matches(QKeySequence::Cut) || Event->matches(QKeySequence::Paste) ||
        Event->matches(QKeySequence::Undo) || Event->matches(QKeySequence::Redo))
        return needEdit();
    if (IsPrintable(Event))
        return FieldAcceptsChar(Link.Field(), Event->text().at(0)) ? needEdit()
                                                                   : TValueKeyAction::Drop;
    // What is left, such as the arrow keys, changes nothing and passes even while a placeholder is
    // shown.
    return TValueKeyAction::Pass;
}

// ---- TLongValueBinding ------------------------------------------------------------------------

TLongValueBinding::TLongValueBinding()
{
    // The callbacks capture this, so the object must stay at its address for as long as the link
    // can call back.
    FDataLink.OnDataChange = [this] { DataChange(); };
    FDataLink.OnActiveChange = [this] { ActiveChange(); };
    FDataLink.OnUpdateData = [this] { UpdateData(); };
    FDataLink.OnEditingChange = [this] { EditingChange(); };
}

void TLongValueBinding::SetAutoDisplay(bool Value)
{
    if (FAutoDisplay == Value)
        return;
    FAutoDisplay = Value;
    // Turning the option off leaves a value that is already loaded on display.
    if (Value)
        LoadValue();
}

void TLongValueBinding::SetReadOnly(bool Value)
{
    FDataLink.ReadOnly = Value;
    UpdateReadOnly();
}

void TLongValueBinding::DataChange()
{
    TField *field = Field();
    if (!field) {
        FLoaded = false;
    } else if (!field->IsBlob()) {
        ShowFieldValue(field);
        FLoaded = true;
    } else if (FAutoDisplay || (FDataLink.Editing() && FLoaded)) {
        // LoadValue returns at once while FLoaded is set, so it is cleared to force a new read.
        // This branch also keeps a value loaded by Enter from falling back to the placeholder
        // during an edit.
        FLoaded = false;
        LoadValue();
    } else {
        ShowText(UIStrings::NotLoadedValue(field->DisplayLabel()));
        FLoaded = false;
    }
    UpdateReadOnly();
}

void TLongValueBinding::LoadValue()
{
    TField *field = Field();
    if (FLoaded || !field || !field->IsBlob())
        return;
    // A failed read leaves FLoaded false, so the error text is read-only and Enter tries the read
    // again.
    try {
        ShowLongValue(field);
        FLoaded = true;
    } catch (const std::exception &E) {
        ShowText(UIStrings::ValueError(QString::fromUtf8(E.what())));
    }
    UpdateReadOnly();
}

void TLongValueBinding::ActiveChange()
{
    if (FDataLink.Active()) {
        DataChange();
        return;
    }
    ShowText(QString());
    FDataLink.Reset();
}

void TLongValueBinding::EditingChange()
{
    if (!FDataLink.Modified())
        DataChange();
    // DataChange refreshes the read-only state itself; this call covers a modified value, for
    // which it is skipped.
    UpdateReadOnly();
}

bool TLongValueBinding::ValueKeyPressed(QKeyEvent *Event)
{
    switch (ValueKeyAction(Event, FLoaded, FDataLink)) {
    case TValueKeyAction::Pass:
        // The key rules may just have entered edit state, so the read-only state is renewed before
        // the control handles the key.
        UpdateReadOnly();
        return true;
    case TValueKeyAction::Load:
        LoadValue();
        break;
    case TValueKeyAction::Reset:
        FDataLink.Reset();
        break;
    case TValueKeyAction::Drop:
        break;
    }
    // An accepted key event is not passed on to the parent widget.
    Event->accept();
    return false;
}

void TLongValueBinding::ContentEdited()
{
    // Marked first: entering edit state must not show the field's value over the edit.
    FDataLink.SetModified();
    if (!FDataLink.Editing())
        FDataLink.Edit();
}

void TLongValueBinding::FocusEntered()
{
    FFocused = true;
    // A long value is the same focused or not: no need to read it again.
    if (!FDataLink.Modified() && Field() && !Field()->IsBlob())
        DataChange();
}

void TLongValueBinding::EditingDone()
{
    FFocused = false;
    if (FDataLink.CanModify() && FDataLink.Modified()) {
        // The error is shown here and does not escape into the caller's focus handling.
        try {
            FDataLink.UpdateRecord();
        } catch (const std::exception &E) {
            ShowError(E);
        }
    } else if (!Field() || !Field()->IsBlob()) {
        // Reached with no field or a short value. An unchanged long value stays as shown, which
        // saves reading it again.
        FDataLink.Reset();
    }
}
