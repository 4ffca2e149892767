#pragma once

// A date-time edit that can also hold no value, shown as "NULL". Values carry no time zone:
// they are wall-clock times as the server writes them, kept with Qt::UTC so that nothing
// converts them.

#include <QDateTimeEdit>

class TMDateTimeEdit : public QDateTimeEdit
{
    Q_OBJECT
public:
    explicit TMDateTimeEdit(QWidget *Parent = nullptr);

    bool IsEmpty() const;
    // The value to the second; a null QDateTime while empty.
    QDateTime Value() const;
    // A null or invalid value empties the edit.
    void SetValue(const QDateTime &Value);
    void SetEmpty();

    void stepBy(int Steps) override;

protected:
    // Both ways from none: the lowest value would allow only up.
    StepEnabled stepEnabled() const override;
    // Delete or Backspace over the whole text empties the edit; editing an empty edit starts
    // from the current time.
    void keyPressEvent(QKeyEvent *Event) override;

private:
    static QDateTime EmptyMark();
    void StartFromNow();
};
