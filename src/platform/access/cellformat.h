#pragma once

// Writers of the canonical cell text (see driver.h) shared by the drivers that receive
// binary values from their client library.

#include <QByteArray>
#include <QtGlobal>

namespace Access::CellFormat
{

// Shortest text that reads back to the same value: "1.5", "1e+300", "nan", "-inf".
QByteArray formatDouble(double value);
QByteArray formatFloat(float value);

// An integer holding value * 10^-scale (scale >= 0) as exact decimal text: (-1250, 2) -> "-12.50".
QByteArray formatScaled(qint64 value, int scale);

// "YYYY-MM-DD" (negative years as "-YYYY").
QByteArray formatDate(int year, int month, int day);
// "HH:MM:SS" with ".ffffff" when microseconds is not 0.
QByteArray formatTime(int hour, int minute, int second, int microseconds);
// Date, blank, time.
QByteArray formatDateTime(int year, int month, int day, int hour, int minute, int second,
                          int microseconds);

// The days counted from 17 November 1858 (the modified Julian day) as a calendar date.
void dateFromModifiedJulianDay(qint64 mjd, int &year, int &month, int &day);

} // namespace Access::CellFormat
