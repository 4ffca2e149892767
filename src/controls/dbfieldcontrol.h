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

// True for a key that changes the text of a one-line edit (typed characters, deletion, cut,
// paste, undo).
bool IsEditingKey(const QKeyEvent *Event);
