#include "data/dbdatetimepicker.h"

#include "platform/dataset/field.h"

TDBDateTimePicker::TDBDateTimePicker(TKind Kind, QWidget *AParent)
    : QDateTimeEdit(AParent), FKind(Kind)
{
    setMinimumDateTime(QDateTime(QDate(1, 1, 1), QTime(0, 0)));
    setMaximumDateTime(QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999)));
    setSpecialValueText(QStringLiteral(" "));
    switch (Kind) {
    case DateOnly:
        setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        setCalendarPopup(true);
        break;
    case TimeOnly:
        setDisplayFormat(QStringLiteral("HH:mm:ss"));
        break;
    case DateAndTime:
        setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        setCalendarPopup(true);
        break;
    }
    FDataLink.OnDataChange = [this] { DataChange(); };
    FDataLink.OnEditingChange = [this] { SetReadOnly(ReadOnly()); };
    connect(this, &QDateTimeEdit::dateTimeChanged, this, [this] { ValueEdited(); });
}

void TDBDateTimePicker::SetReadOnly(bool Value)
{
    FDataLink.ReadOnly = Value;
    setReadOnly(Value || !FDataLink.Active() || !FDataLink.Field() ||
                !FDataLink.Field()->CanModify());
}

void TDBDateTimePicker::DataChange()
{
    ++FShowing;
    TField *field = FDataLink.Field();
    if (!field || field->IsNull())
        setDateTime(minimumDateTime());
    else if (FKind == TimeOnly)
        setDateTime(QDateTime(QDate(2000, 1, 1), field->AsDateTime().time()));
    else
        setDateTime(field->AsDateTime());
    --FShowing;
    SetReadOnly(ReadOnly());
}

void TDBDateTimePicker::ValueEdited()
{
    TField *field = FDataLink.Field();
    if (FShowing || !field || !FDataLink.CanModify())
        return;
    if (!FDataLink.Edit())
        return;
    ++FShowing;
    if (FKind == TimeOnly)
        field->SetAsDateTime(QDateTime(QDate(1899, 12, 30), dateTime().time()));
    else if (FKind == DateOnly)
        field->SetAsDateTime(QDateTime(dateTime().date(), QTime(0, 0)));
    else
        field->SetAsDateTime(dateTime());
    --FShowing;
}
