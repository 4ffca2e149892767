#pragma once

// A data-aware date and time picker for the record form: date only, time only, or both. A
// NULL shows the minimum date as blank text; a change is written into the record at once.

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

private:
    void DataChange();
    void ValueEdited();

    TKind FKind;
    int FShowing = 0;
};
