#pragma once

// One cell of a record in the canonical form the drivers deliver (see access/driver.h): text
// as UTF-8, numbers with '.', dates and times in ISO form, booleans "1"/"0", binary as bytes.
// Datasets keep edited and inserted values in the same form, so a value read from the server
// and a value the user typed take one path to the field getters and to generated SQL.

#include "platform/access/fieldtype.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVector>

struct TCell {
    QByteArray value;
    bool null = true;
    // The value's own storage class where the rows keep one per value (SQLite's
    // SQLITE_INTEGER ...), 0 where none is known (typed values go by their column's type).
    char storageClass = 0;

    static TCell Null() { return {}; }
    static TCell Of(QByteArray bytes, char storageClass = 0)
    {
        return {std::move(bytes), false, storageClass};
    }
    // Values of two known classes differ also where their bytes agree (the blob X'41' is not
    // the text 'A').
    bool operator==(const TCell &other) const
    {
        return null == other.null &&
               (null || (value == other.value && (!storageClass || !other.storageClass ||
                                                  storageClass == other.storageClass)));
    }
    bool operator!=(const TCell &other) const { return !(*this == other); }
};

using TRecordValues = QVector<TCell>;

// The storage class of a text (SQLite's SQLITE_TEXT), for a text kept where a column's type
// does not read it.
constexpr char TextStorageClass = 3;

namespace FieldValue
{

// Decoders of the canonical text; `ok` is false for a text that is not such a value.
bool DecodeBoolean(const QByteArray &text, bool *ok);
QDate DecodeDate(const QByteArray &text, bool *ok);
QTime DecodeTime(const QByteArray &text, bool *ok);
// A value without a zone suffix comes back as Qt::UTC so that no local-time rule (a DST gap)
// moves it; one with a suffix comes back with that offset. A time of day alone is placed on
// 1899-12-30, the zero date of the program's date-time values. MySQL's zero date gives an
// invalid QDateTime with ok true.
QDateTime DecodeDateTime(const QByteArray &text, bool *ok);

QByteArray EncodeDate(const QDate &date);
QByteArray EncodeTime(const QTime &time);
// Writes the zone suffix only for values that carry an explicit offset or time zone.
QByteArray EncodeDateTime(const QDateTime &value);
// Shortest text that reads back as the same double ("1.5", "1e+300", "nan", "inf").
QByteArray EncodeFloat(double value);
bool IsIntegerText(const QByteArray &text);
bool IsDecimalText(const QByteArray &text);

// A number format of the "0.######" and "#,##0.00" kind: '0' a digit always written, '#' a
// digit written when not zero, ',' before the decimal point asks for grouping.
QString FormatFloat(const QString &format, double value);

// The text of a cell's UTF-8 bytes, as QString::fromUtf8 decodes them (a bad byte becomes one
// U+FFFD) but for a leading U+FEFF, which is the value's own character: a byte-order mark is
// dropped only at the start of a file. Binary values, mostly bad bytes, go through without Qt's
// per-byte slow path.
QString TextFromUtf8(QByteArrayView bytes);

// The zero date-time of the program (1899-12-30 00:00), also the date of time-only values.
QDate ZeroDate();

} // namespace FieldValue
