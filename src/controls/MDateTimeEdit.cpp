/*
 * Edits a wall-clock time and uses the lowest allowed date-time as the sign for no value. SetEmpty
 * and an invalid SetValue store that mark, IsEmpty tests for it, and stepping or typing a digit
 * first replaces it with the current time.
 */
#include "controls/MDateTimeEdit.h"

#include "resources/uistrings.h"

#include <QKeyEvent>
#include <QLineEdit>

TMDateTimeEdit::TMDateTimeEdit(QWidget *Parent) : QDateTimeEdit(Parent)
{
    setTimeSpec(Qt::UTC);
    setDisplayFormat(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    // The lowest value stands for none; no event or schedule lies before it.
    setMinimumDateTime(EmptyMark());
    // This text appears only while the value equals the minimum, so the minimum and EmptyMark must
    // stay the same.
    setSpecialValueText(UIStrings::NullValueText());
    setDateTime(EmptyMark());
}

QDateTime TMDateTimeEdit::EmptyMark()
{
    return QDateTime(QDate(100, 1, 1), QTime(0, 0), Qt::UTC);
}

bool TMDateTimeEdit::IsEmpty() const
{
    return dateTime() <= EmptyMark();
}

QDateTime TMDateTimeEdit::Value() const
{
    if (IsEmpty())
        return {};
    const QDateTime value = dateTime();
    const QTime time = value.time();
    // Drops the milliseconds, which the display format does not show: 10:20:30.456 becomes
    // 10:20:30.
    return QDateTime(value.date(), QTime(time.hour(), time.minute(), time.second()), Qt::UTC);
}

void TMDateTimeEdit::SetValue(const QDateTime &Value)
{
    if (!Value.isValid()) {
        SetEmpty();
        return;
    }
    // The wall-clock time as given, whatever zone it was read with.
    setDateTime(QDateTime(Value.date(), Value.time(), Qt::UTC));
}

void TMDateTimeEdit::SetEmpty()
{
    setDateTime(EmptyMark());
}

void TMDateTimeEdit::StartFromNow()
{
    const QDateTime now = QDateTime::currentDateTime();
    SetValue(
        QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second())));
    setSelectedSection(QDateTimeEdit::YearSection);
}

void TMDateTimeEdit::stepBy(int Steps)
{
    // Stepping from none starts at the current time instead of the lowest value.
    if (IsEmpty()) {
        // This step is used up by the start: the value becomes the current time whatever Steps is.
        StartFromNow();
        return;
    }
    QDateTimeEdit::stepBy(Steps);
}

QAbstractSpinBox::StepEnabled TMDateTimeEdit::stepEnabled() const
{
    if (IsEmpty())
        return StepUpEnabled | StepDownEnabled;
    return QDateTimeEdit::stepEnabled();
}

void TMDateTimeEdit::keyPressEvent(QKeyEvent *Event)
{
    const int key = Event->key();
    const bool erase = key == Qt::Key_Delete || key == Qt::Key_Backspace;
    if (erase && (IsEmpty() || lineEdit()->selectedText() == lineEdit()->text())) {
        SetEmpty();
        Event->accept();
        return;
    }
    // The digit still goes to the base class below and lands in the year section, which
    // StartFromNow has selected.
    if (IsEmpty() && !Event->text().isEmpty() && Event->text().at(0).isDigit())
        StartFromNow();
    QDateTimeEdit::keyPressEvent(Event);
}
