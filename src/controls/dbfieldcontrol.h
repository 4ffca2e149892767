#pragma once

// What the data-aware controls of one field share: the field data link with its properties,
// and the key rules of the controls that show a long value only when asked (memo, hex editor).

#include "platform/dataset/datalink.h"

class QKeyEvent;

class TFieldBinding
{
public:
    QString DataField() const { return FDataLink.FieldName(); }
    void SetDataField(const QString &Value) { FDataLink.SetFieldName(Value); }
    TDataSource *DataSource() const { return FDataLink.DataSource(); }
    void SetDataSource(TDataSource *Value) { FDataLink.SetDataSource(Value); }
    TField *Field() const { return FDataLink.Field(); }
    TFieldDataLink &DataLink() { return FDataLink; }

protected:
    TFieldDataLink FDataLink;
};

// Whether a typed character fits the field: digits and signs for numbers, anything for text.
bool FieldAcceptsChar(const TField *Field, QChar Char);

enum class TValueKeyAction {
    Pass,  // the control handles the key
    Drop,  // the key goes no further
    Load,  // the control loads its value; the key goes no further
    Reset, // the link drops the pending value; the key goes no further
};

// Editing keys need the value to be shown (loaded) and put the dataset into edit state first;
// Enter loads a value not shown yet; Escape drops a pending value.
TValueKeyAction ValueKeyAction(const QKeyEvent *Event, bool Loaded, TFieldDataLink &Link);

// What the memo and the hex editor share: a long (BLOB or memo) value is read only when asked
// (AutoDisplay, or Enter); until then the control shows the field's label in brackets and
// takes no edits. A value that is not long is shown at once.
class TLongValueBinding : public TFieldBinding
{
public:
    bool AutoDisplay() const { return FAutoDisplay; }
    // Turning it on loads the value.
    void SetAutoDisplay(bool Value);
    bool ReadOnly() const { return FDataLink.ReadOnly; }
    void SetReadOnly(bool Value);
    // The control holds the field's value, not a placeholder.
    bool Loaded() const { return FLoaded; }

protected:
    TLongValueBinding();
    virtual ~TLongValueBinding() = default;

    virtual void DataChange();
    virtual void ActiveChange();
    virtual void UpdateData() = 0;
    // Entering or leaving edit state shows the value again unless it was changed.
    virtual void EditingChange();
    // Reads a long value that is not shown yet.
    void LoadValue();

    // What the control shows: a text (a placeholder, an error), the value of a field that is
    // not long, a long value (which may raise).
    virtual void ShowText(const QString &Text) = 0;
    virtual void ShowFieldValue(TField *Field) = 0;
    virtual void ShowLongValue(TField *Field) = 0;
    virtual void SetControlReadOnly(bool Value) = 0;
    void UpdateReadOnly() { SetControlReadOnly(!FLoaded || !FDataLink.CanModify()); }

    // The key rules; true when the control handles the key itself.
    bool ValueKeyPressed(QKeyEvent *Event);
    // An edit that came another way than through a key (the context menu, dropping).
    void ContentEdited();
    void FocusEntered();
    // Leaving the control: the record takes a changed value, else the control shows the
    // field again.
    void EditingDone();

    bool FAutoDisplay = true;
    bool FFocused = false;
    bool FLoaded = false;
};

// True for a key that changes the text of a one-line edit (typed characters, deletion, cut,
// paste, undo).
bool IsEditingKey(const QKeyEvent *Event);
