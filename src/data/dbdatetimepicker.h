#pragma once

// A data-aware date and time picker for the record form: date only, time only, or both. A
// NULL shows the minimum date as blank text; a change is written into the record at once. A
// value the picker cannot hold (PostgreSQL 'infinity', a MySQL TIME beyond a day, a SQLite
// date stored as a number) is shown as the server's text and left to be edited as text.

#include "controls/dbfieldcontrol.h"

#include <QDateTimeEdit>

class TDBDateTimePicker : public QDateTimeEdit, public TFieldBinding
{
    Q_OBJECT
public:
    enum TKind { DateOnly, TimeOnly, DateAndTime };
    explicit TDBDateTimePicker(TKind Kind, QWidget *AParent = nullptr);

    bool ReadOnly() const { return FDataLink.ReadOnly; }
    void SetReadOnly(bool Value);
    // The field's value is one the picker cannot hold; it shows the text instead.
    bool ShowsText() const { return FShowsText; }

private:
    void DataChange();
    void ValueEdited();
    bool ReadValue(const TField &Field, QDateTime &Value) const;

    TKind FKind;
    int FShowing = 0;
    bool FShowsText = false;
};
