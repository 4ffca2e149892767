#pragma once

// The value formats the import readers convert texts with, and the date and time parsing
// under those formats.

#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

class TImportFormatSettings
{
public:
    // The system's defaults: "True" / "False", the locale's short date and time formats (in
    // the d, m, y, h, n, s letters), the two joined by a blank, the locale's decimal separator
    // and currency symbol, and no thousand separator.
    TImportFormatSettings();

    QString BooleanFalse;
    QString BooleanTrue;
    QString CurrencySymbol;
    QString DateFormat;
    QString TimeFormat;
    QString DateTimeFormat;
    QChar DecimalSeparator;
    QChar ThousandSeparator; // NUL: none

    // The locale's short formats in the letters the formats use (m month, n minute).
    static QString SystemShortDateFormat();
    static QString SystemShortTimeFormat();
};

// A date-time format taken apart: the date letters and the time letters with their
// separators, which of the two comes first and what stands between them.
struct TMDateTimeFormat {
    QChar DateSepChar;
    QString DateLetters;
    QChar TimeSepChar;
    QString TimeLetters;
    QChar PartSepChar;
    int FirstPart = -1; // -1 none, 0 the date first, 1 the time first
};

// A date, a time of day or both, with microseconds, as a date-time text gives them.
struct TImportDateTime {
    QDate Date;           // invalid when the text held no date
    qint64 TimeMicro = 0; // microseconds since midnight
    bool HasDate = false;
    bool HasTime = false;
    // The text named its offset from UTC ("+02", "+05:30", "Z").
    bool HasZone = false;
    int ZoneSeconds = 0;

    QTime Time() const { return QTime::fromMSecsSinceStartOfDay(int(TimeMicro / 1000)); }
    // A date-time in UTC, or at its offset when the text named one; a missing date is the zero
    // date 1899-12-30.
    QDateTime ToDateTime() const;
};

namespace ImportDateTime
{
// Whether c is one of the time letters a, h, n, p, s, t, z.
bool IsTimeLetter(QChar c);
TMDateTimeFormat PrepareDateTimeFormat(const QString &DateTimeFormat);
// The first character of the lower-cased format that is not one of Letters; NUL when none.
QChar FormatSeparator(const QString &Format, const QString &Letters);

// Up to three numbers between separators, taken as day, month and year in the order in which
// d, m and y first occur in the format; with two numbers the current year is used; a lone
// number is no date. A year of at most two digits is placed in a century window around the
// current year. Blanks are skipped unless the separator is a blank. Raises EConvertError.
QDate ParseDate(QStringView Text, QStringView Format, QChar Separator);
// Hours, minutes, seconds and a fraction (after "."), with an optional AM/PM marker before or
// after them. Raises EConvertError. Gives microseconds since midnight.
qint64 ParseTime(QStringView Text, QChar Separator);
// The date part and the time part as the prepared format tells them.
TImportDateTime ParseDateTime(QStringView Text, const TMDateTimeFormat &Format);
} // namespace ImportDateTime
