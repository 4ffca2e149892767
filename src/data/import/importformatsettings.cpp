/*
 * Supplies locale defaults for the import formats and turns date and time texts into values.
 * PrepareDateTimeFormat takes a format apart into letters and separators; ParseDateTime uses that
 * result to cut a text into its halves and passes them to ParseDate and ParseTime. Both read left
 * to right through a Scanner and throw EConvertError as soon as the text does not fit. Nothing is
 * kept between calls, but the current date fills in a missing year and places a two-digit one.
 */
#include "data/import/importformatsettings.h"

#include <QTimeZone>

#include "platform/dataset/field.h"
#include "platform/dataset/fieldvalue.h"
#include "resources/uistrings.h"

#include <QLocale>

namespace
{
// Qt's format letters to the d, m, y / h, n, s letters: months are "m", minutes "n".
QString ToFormatLetters(const QString &QtFormat, bool Time)
{
    QString result;
    result.reserve(QtFormat.size());
    for (const QChar c : QtFormat) {
        // A time format such as "HH:mm" becomes "hh:nn", while the date format "M/d/yy" becomes
        // "m/d/yy"; the flag keeps the two meanings of m apart.
        if (Time && c == u'm')
            result += u'n';
        else if (c == u'M' || c == u'H' || c == u'A' || c == u'P')
            result += c.toLower();
        else
            result += c;
    }
    return result;
}
} // namespace

TImportFormatSettings::TImportFormatSettings()
    : BooleanFalse(QStringLiteral("False")), BooleanTrue(QStringLiteral("True")),
      CurrencySymbol(QLocale::system().currencySymbol()), DateFormat(SystemShortDateFormat()),
      TimeFormat(SystemShortTimeFormat()),
      DateTimeFormat(SystemShortDateFormat() + u' ' + SystemShortTimeFormat()),
      DecimalSeparator(QLocale::system().decimalPoint().at(0))
{
}

QString TImportFormatSettings::SystemShortDateFormat()
{
    return ToFormatLetters(QLocale::system().dateFormat(QLocale::ShortFormat), false);
}

QString TImportFormatSettings::SystemShortTimeFormat()
{
    return ToFormatLetters(QLocale::system().timeFormat(QLocale::ShortFormat), true);
}

QDateTime TImportDateTime::ToDateTime() const
{
    // The clock time is kept and read at the offset: 12:00 with ZoneSeconds 7200 is 10:00 UTC.
    // ParseDateTime leaves HasZone false, so its results take the UTC line below.
    if (HasZone)
        return QDateTime(HasDate ? Date : FieldValue::ZeroDate(), Time(), QTimeZone(ZoneSeconds));
    return QDateTime(HasDate ? Date : FieldValue::ZeroDate(), Time(), Qt::UTC);
}

namespace ImportDateTime
{

bool IsTimeLetter(QChar c)
{
    // Matches lower case alone, so the format has to be lowered first. An m is not among them: it
    // counts as the month even after an hour.
    switch (c.unicode()) {
    case u'a':
    case u'h':
    case u'n':
    case u'p':
    case u's':
    case u't':
    case u'z':
        return true;
    default:
        return false;
    }
}

QChar FormatSeparator(const QString &Format, const QString &Letters)
{
    for (const QChar c : Format.toLower()) {
        if (!Letters.contains(c))
            return c;
    }
    return QChar();
}

TMDateTimeFormat PrepareDateTimeFormat(const QString &DateTimeFormat)
{
    // The state is the part the last letter belonged to. "yyyy-mm-dd hh:nn:ss" gives the date
    // separator "-", the time separator ":", the part separator " " and FirstPart 0.
    enum State { None, Date, Time } state = None;
    TMDateTimeFormat f;
    for (const QChar c : DateTimeFormat.toLower()) {
        if (c == u'd' || c == u'm' || c == u'y') {
            if (f.FirstPart == -1)
                f.FirstPart = 0;
            f.DateLetters += c;
            state = Date;
        } else if (IsTimeLetter(c)) {
            if (f.FirstPart == -1)
                f.FirstPart = 1;
            f.TimeLetters += c;
            state = Time;
        } else if (state == None) {
            if (f.PartSepChar.isNull())
                f.PartSepChar = c;
        } else {
            QChar &sep = state == Date ? f.DateSepChar : f.TimeSepChar;
            QString &letters = state == Date ? f.DateLetters : f.TimeLetters;
            // The first mark after a part's letters becomes that part's separator; the same mark
            // later on stays among the letters.
            if (sep.isNull())
                sep = c;
            if (c == sep)
                letters += c;
            else
                f.PartSepChar = c;
        }
    }
    return f;
}

namespace
{
// Digits is kept beside the value because leading zeros count: it tells "24" from "0024" as a year
// and ".5" from ".005" as a fraction.
struct Number {
    qint64 Value = 0;
    int Digits = 0;
};

// A cursor that moves forward over a text it does not own, so the text must outlive it. A failed
// Take leaves the position where it was.
class Scanner
{
public:
    Scanner(QStringView Text, QChar Separator) : m_text(Text), m_sep(Separator) {}
    void SkipBlanks()
    {
        // A blank that separates the numbers must be left for Take; skipping it here would make
        // "12 5 2024" fail.
        if (m_sep == u' ')
            return;
        while (m_pos < m_text.size() && m_text[m_pos] == u' ')
            ++m_pos;
    }
    bool AtEnd() const { return m_pos >= m_text.size(); }
    bool Take(QChar c)
    {
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    // Digits, at most MaxDigits of them; false when there is none.
    bool ReadNumber(Number &N, int MaxDigits)
    {
        N = {};
        while (m_pos < m_text.size() && m_text[m_pos] >= u'0' && m_text[m_pos] <= u'9') {
            // The count is checked before the digit is added, so a limit of 9 keeps the value
            // below 1000000000, which also fits an int.
            if (++N.Digits > MaxDigits)
                return false;
            N.Value = N.Value * 10 + (m_text[m_pos].unicode() - u'0');
            ++m_pos;
        }
        return N.Digits > 0;
    }
    // "AM" / "PM" (any case, also "A" / "P"); 0 none, 1 AM, 2 PM.
    int ReadMarker()
    {
        if (m_pos >= m_text.size())
            return 0;
        const QChar c = m_text[m_pos].toUpper();
        if (c != u'A' && c != u'P')
            return 0;
        ++m_pos;
        if (m_pos < m_text.size() && m_text[m_pos].toUpper() == u'M')
            ++m_pos;
        return c == u'A' ? 1 : 2;
    }

private:
    QStringView m_text;
    QChar m_sep;
    qsizetype m_pos = 0;
};

int TwoDigitYear(int Year)
{
    const int window = 50;
    // With 2030 as the current year the pivot is 1980: 85 becomes 1985, and 24 becomes 1924, lies
    // before the pivot and moves to 2024.
    const int pivot = QDate::currentDate().year() - window;
    int y = Year + pivot / 100 * 100;
    if (y < pivot)
        y += 100;
    return y;
}

} // namespace

QDate ParseDate(QStringView Text, QStringView Format, QChar Separator)
{
    const auto fail = [&]() -> QDate {
        throw EConvertError(UIStrings::ImportNotADate(Text.toString()));
    };
    Scanner s(Text, Separator);
    Number numbers[3];
    int count = 0;
    s.SkipBlanks();
    while (true) {
        // The count is tested first, which keeps the index inside the array. A separator after the
        // last number fails too, since a number must follow it.
        if (count == 3 || !s.ReadNumber(numbers[count], 9))
            return fail();
        ++count;
        s.SkipBlanks();
        if (s.AtEnd())
            break;
        if (Separator.isNull() || !s.Take(Separator))
            return fail();
        s.SkipBlanks();
    }
    // The order of d, m and y as they first occur in the format; month-day-year by default.
    char16_t order[3];
    // Letters are noted once, in order of appearance, so "dd.mm.yyyy" leaves d, m, y. With three
    // possible letters the array cannot overflow.
    int known = 0;
    const auto note = [&](char16_t c) {
        for (int i = 0; i < known; ++i)
            if (order[i] == c)
                return;
        order[known++] = c;
    };
    for (const QChar c : Format) {
        const char16_t u = c.unicode();
        const char16_t l = u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u;
        if (l == u'd' || l == u'm' || l == u'y')
            note(l);
    }
    // Letters the format lacks are added behind those it has: "yyyy" alone gives y, m, d.
    for (const char16_t c : {u'm', u'd', u'y'})
        note(c);
    // A lone number is no date: a day of this month made of it would be a date the file
    // never held (an integer in a SQLite date column).
    if (count == 1)
        return fail();
    int day = 0, month = 0, year = 0;
    bool twoDigitYear = false, haveYear = false;
    // With two numbers the year is left out.
    int n = 0;
    // n moves on only when a number is used. "15.3" in the order d, m, y gives day 15 and month 3;
    // in the order y, m, d it gives month 15, which is refused below.
    for (int i = 0; i < 3 && n < count; ++i) {
        if (count == 2 && order[i] == u'y')
            continue;
        const int v = int(numbers[n].Value);
        if (order[i] == u'd') {
            day = v;
        } else if (order[i] == u'm') {
            month = v;
        } else {
            year = v;
            haveYear = true;
            // Decided by the digits written, not by the value: "24" goes through the century
            // window, "0024" stays the year 24.
            twoDigitYear = numbers[n].Digits <= 2;
        }
        ++n;
    }
    if (!haveYear)
        year = QDate::currentDate().year();
    if (twoDigitYear)
        year = TwoDigitYear(year);
    const QDate date(year, month, day);
    if (year < 1 || !date.isValid())
        return fail();
    return date;
}

qint64 ParseTime(QStringView Text, QChar Separator)
{
    const auto fail = [&]() -> qint64 {
        throw EConvertError(UIStrings::ImportNotATime(Text.toString()));
    };
    const QChar sep = Separator.isNull() ? QChar(u':') : Separator;
    Scanner s(Text, sep);
    s.SkipBlanks();
    int marker = s.ReadMarker();
    s.SkipBlanks();
    Number hour, minute, second;
    qint64 micro = 0;
    if (!s.ReadNumber(hour, 2))
        return fail();
    // Minutes and seconds may be left out, so "9" is 09:00:00; a separator without digits after it
    // fails.
    if (s.Take(sep)) {
        if (!s.ReadNumber(minute, 2))
            return fail();
        if (s.Take(sep)) {
            if (!s.ReadNumber(second, 2))
                return fail();
            if (s.Take(u'.')) {
                Number fraction;
                if (!s.ReadNumber(fraction, 9))
                    return fail();
                // Scaled to six digits: ".5" is multiplied five times to 500000 microseconds,
                // while ".1234567" is cut, not rounded, to 123456.
                micro = fraction.Value;
                for (int d = fraction.Digits; d < 6; ++d)
                    micro *= 10;
                for (int d = fraction.Digits; d > 6; --d)
                    micro /= 10;
            }
        }
    }
    s.SkipBlanks();
    // A second marker is not read, so "AM 9 PM" still has text left and fails at the end check.
    if (marker == 0) {
        marker = s.ReadMarker();
        s.SkipBlanks();
    }
    if (!s.AtEnd())
        return fail();
    qint64 h = hour.Value;
    if (marker != 0) {
        // With a marker the hour runs from 1 to 12: 12 AM becomes 0, 12 PM stays 12, and 13 PM is
        // refused.
        if (h > 12 || h == 0)
            return fail();
        h = h % 12 + (marker == 2 ? 12 : 0);
    }
    if (h > 23 || minute.Value > 59 || second.Value > 59)
        return fail();
    return ((h * 60 + minute.Value) * 60 + second.Value) * 1000000 + micro;
}

TImportDateTime ParseDateTime(QStringView RawText, const TMDateTimeFormat &Format)
{
    // Trimmed before the split: with a blank between the parts, a leading blank would otherwise be
    // taken for the split and leave the first part empty.
    const QStringView Text = RawText.trimmed();
    QStringView datePart, timePart;
    const qsizetype split = Format.PartSepChar.isNull() ? -1 : Text.indexOf(Format.PartSepChar);
    if (split >= 0) {
        if (Format.FirstPart == 0) {
            datePart = Text.left(split);
            timePart = Text.mid(split + 1);
        } else if (Format.FirstPart == 1) {
            timePart = Text.left(split);
            datePart = Text.mid(split + 1);
        }
    } else if (!Format.DateSepChar.isNull() && Text.contains(Format.DateSepChar)) {
        // Without the part separator the whole text is one part. "2024-05-01" under "yyyy-mm-dd
        // hh:nn:ss" is a date and HasTime stays false.
        datePart = Text;
    } else if (!Format.TimeSepChar.isNull() && Text.contains(Format.TimeSepChar)) {
        timePart = Text;
    } else if (!Format.DateLetters.isEmpty()) {
        datePart = Text;
    } else if (!Format.TimeLetters.isEmpty()) {
        timePart = Text;
    }
    TImportDateTime result;
    // A part the format has no letters for is dropped silently; a part that does have them must
    // parse, or the exception discards the other half as well.
    if (!datePart.isEmpty() && !Format.DateLetters.isEmpty()) {
        result.Date = ParseDate(datePart, Format.DateLetters, Format.DateSepChar);
        result.HasDate = true;
    }
    if (!timePart.isEmpty() && !Format.TimeLetters.isEmpty()) {
        result.TimeMicro = ParseTime(timePart, Format.TimeSepChar);
        result.HasTime = true;
    }
    // A text that gave neither part (the format has no letters, or the split left both parts
    // empty) is no date-time of this format.
    if (!result.HasDate && !result.HasTime)
        throw EConvertError(UIStrings::ImportNotADateTime(Text.toString()));
    return result;
}

} // namespace ImportDateTime
