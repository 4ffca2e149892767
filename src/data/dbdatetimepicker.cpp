#include "data/dbdatetimepicker.h"

#include "core/helpers.h"
#include "platform/dataset/field.h"

namespace
{
const QString NullText = QStringLiteral(" ");
}

TDBDateTimePicker::TDBDateTimePicker(TKind Kind, QWidget *AParent)
    : QDateTimeEdit(AParent), FKind(Kind)
{
    setMinimumDateTime(QDateTime(QDate(1, 1, 1), QTime(0, 0)));
    setMaximumDateTime(QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999)));
    setSpecialValueText(NullText);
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
    setReadOnly(Value || FShowsText || !FDataLink.Active() || !FDataLink.Field() ||
                !FDataLink.Field()->CanModify());
}

// False for a value the picker would show as another one: no date-time (a zero date), outside
// its range (year 12345, BC), or not a date-time at all.
bool TDBDateTimePicker::ReadValue(const TField &Field, QDateTime &Value) const
{
    const QByteArray text = Field.AsString().trimmed().toUtf8();
    bool ok = false;
    if (FKind == TimeOnly) {
        const QTime time = FieldValue::DecodeTime(text, &ok);
        Value = QDateTime(QDate(2000, 1, 1), time);
    } else {
        Value = FieldValue::DecodeDateTime(text, &ok);
        if (ok && FKind == DateOnly && Value.isValid() && Value.time() != QTime(0, 0))
            ok = false;
    }
    return ok && Value.isValid() && Value >= minimumDateTime() && Value <= maximumDateTime();
}

void TDBDateTimePicker::DataChange()
{
    ++FShowing;
    // What the server holds is shown, whatever it is: nothing leaves a data-link notification.
    try {
        TField *field = FDataLink.Field();
        QDateTime value;
        FShowsText = field && !field->IsNull() && !ReadValue(*field, value);
        if (FShowsText) {
            const QString text = field->AsString();
            setSpecialValueText(text.trimmed().isEmpty() ? NullText : text);
            setDateTime(minimumDateTime());
        } else {
            setSpecialValueText(NullText);
            setDateTime(!field || field->IsNull() ? minimumDateTime() : value);
        }
    } catch (const std::exception &) {
        FShowsText = true;
        setSpecialValueText(NullText);
        setDateTime(minimumDateTime());
    }
    --FShowing;
    SetReadOnly(ReadOnly());
}

void TDBDateTimePicker::ValueEdited()
{
    TField *field = FDataLink.Field();
    if (FShowing || FShowsText || !field || !FDataLink.CanModify())
        return;
    // A slot: a refused edit is shown here.
    try {
        if (!FDataLink.Edit())
            return;
        ++FShowing;
        struct TDone {
            int &Showing;
            ~TDone() { --Showing; }
        } done{FShowing};
        if (FKind == TimeOnly)
            field->SetAsDateTime(QDateTime(FieldValue::ZeroDate(), dateTime().time()));
        else if (FKind == DateOnly)
            field->SetAsDateTime(QDateTime(dateTime().date(), QTime(0, 0)));
        else
            field->SetAsDateTime(dateTime());
    } catch (const std::exception &E) {
        ShowError(E);
    }
}
