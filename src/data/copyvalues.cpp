/*
 * Turns one cell of a driver's result into the form a copy's target takes: a value for a
 * statement's literals, or a bound cell appended to a batch. Both routes settle null first, then
 * go by the cell's SQLite storage class, and fall back to the column's type when the class is none
 * of the four handled. The type tests are shared by the two, so a change to one of them reaches
 * both. A batch can also be cut down to a single row.
 */
#include "data/copyvalues.h"

#include "platform/access/sqlite/sqliteresult.h"
#include "platform/dataset/fieldvalue.h"

#include <sqlite3.h>

namespace
{

bool IsIntegerType(TFieldType Type)
{
    return Type == ftSmallint || Type == ftInteger || Type == ftWord || Type == ftLargeint ||
           Type == ftAutoInc;
}

bool IsExactType(TFieldType Type)
{
    return Type == ftCurrency || Type == ftBCD || Type == ftFMTBcd;
}

bool IsTemporalType(TFieldType Type)
{
    return Type == ftDate || Type == ftTime || Type == ftDateTime || Type == ftTimeStamp;
}

// Not-a-number and the infinities have no numeric literal.
bool IsSpecialFloat(QByteArrayView Text)
{
    return Text.contains("nan") || Text.contains("inf") || Text.contains("NaN") ||
           Text.contains("Inf");
}

// An integer of a column with a scale is given with its decimals ("3.00").
QByteArrayView IntegerPart(QByteArrayView Text)
{
    // The result is a view into Text, not a copy, so it must be used while the caller's bytes
    // live. "3.00" has its point at 1 and gives "3"; "42" has none and is returned whole.
    const qsizetype point = Text.indexOf('.');
    return point < 0 ? Text : Text.first(point);
}

bool IsInt64(QByteArrayView Text)
{
    // Only the success flag matters: "18446744073709551615" is beyond the signed range and gives
    // false, as does text that is no integer.
    bool ok = false;
    [[maybe_unused]] const qlonglong value = Text.toLongLong(&ok);
    return ok;
}

// Firebird keeps a tenth of a millisecond and refuses longer fractions.
int FractionDigits(TDatabaseKind Kind)
{
    return Kind == DatabaseKind::Firebird ? 4 : 6;
}

} // namespace

QByteArray CutFraction(const QByteArray &Text, int Digits)
{
    // The point is looked for after the last colon, so a date without a time is returned as it is.
    // What follows the digits is kept: "10:00:00.123456+02" cut to 4 gives "10:00:00.1234+02".
    const qsizetype colon = Text.lastIndexOf(':');
    const qsizetype point = colon < 0 ? -1 : Text.indexOf('.', colon);
    if (point < 0)
        return Text;
    qsizetype end = point + 1;
    while (end < Text.size() && Text[end] >= '0' && Text[end] <= '9')
        ++end;
    if (end - point - 1 <= Digits)
        return Text;
    return Text.first(point + 1 + Digits) + Text.sliced(end);
}

TImportValue CopyCellValue(const Access::DriverResult &Rows, qint64 Row, int Column,
                           TFieldType Type)
{
    TImportValue value;
    // A null cell returns the value as default-constructed, before its bytes or class are read.
    if (Rows.isNull(Row, Column))
        return value;
    const QByteArray bytes = Rows.value(Row, Column);
    switch (Rows.storageClass(Row, Column)) {
    case SQLITE_INTEGER:
        value.Type = TImportValue::NumberValue;
        value.Text = QString::fromLatin1(IntegerPart(bytes));
        return value;
    case SQLITE_FLOAT:
        value.Type = IsSpecialFloat(bytes) ? TImportValue::TextValue : TImportValue::NumberValue;
        value.Text = QString::fromLatin1(bytes);
        return value;
    case SQLITE_TEXT:
        value.Type = TImportValue::TextValue;
        value.Text = FieldValue::TextFromUtf8(bytes);
        return value;
    case SQLITE_BLOB:
        value.Type = TImportValue::BinaryValue;
        // This constructor copies the bytes, so the value does not depend on the driver's buffer.
        value.Bytes = QByteArray(bytes.constData(), bytes.size());
        return value;
    default:
        break;
    }
    if (IsIntegerType(Type) || IsExactType(Type) || Type == ftFloat) {
        value.Text = QString::fromLatin1(bytes);
        value.Type = IsSpecialFloat(bytes) ? TImportValue::TextValue : TImportValue::NumberValue;
    } else if (Type == ftBoolean) {
        value.Type = TImportValue::BooleanValue;
        // Only the exact text "1" counts as true; other text becomes "0".
        value.Text = bytes == "1" ? QStringLiteral("1") : QStringLiteral("0");
    } else if (IsTemporalType(Type)) {
        value.Type = TImportValue::TemporalValue;
        value.Text = QString::fromLatin1(bytes);
    } else if (IsBinaryFieldType(Type)) {
        value.Type = TImportValue::BinaryValue;
        value.Bytes = QByteArray(bytes.constData(), bytes.size());
    } else {
        value.Type = TImportValue::TextValue;
        value.Text = FieldValue::TextFromUtf8(bytes);
    }
    return value;
}

void AppendCopyCell(Access::BulkRows &Out, const Access::DriverResult &Rows, qint64 Row, int Column,
                    TFieldType Type, TDatabaseKind TargetKind)
{
    using Kind = Access::BulkRows::Kind;
    if (Rows.isNull(Row, Column)) {
        Out.append(Kind::Null, {});
        return;
    }
    const QByteArray bytes = Rows.value(Row, Column);
    switch (Rows.storageClass(Row, Column)) {
    case SQLITE_INTEGER:
        Out.append(Kind::Integer, IntegerPart(bytes));
        return;
    case SQLITE_FLOAT:
        Out.append(Kind::Decimal, bytes);
        return;
    case SQLITE_TEXT:
        Out.append(Kind::Text, bytes);
        return;
    case SQLITE_BLOB:
        Out.append(Kind::Binary, bytes);
        return;
    default:
        break;
    }
    if (IsIntegerType(Type)) {
        // An unsigned 64-bit value beyond the signed range goes as the decimal it is.
        Out.append(IsInt64(bytes) ? Kind::Integer : Kind::Decimal, bytes);
    } else if (Type == ftFloat) {
        // A double's text, bound as the double it reads as.
        Out.append(Kind::Decimal, bytes);
    } else if (IsExactType(Type)) {
        // A not-a-number in an exact column cannot be read as a decimal, so it goes as text.
        Out.append(IsSpecialFloat(bytes) ? Kind::Text : Kind::Decimal, bytes);
    } else if (Type == ftBoolean) {
        // Firebird's BOOLEAN reads only its words.
        const bool on = bytes == "1";
        if (TargetKind == DatabaseKind::Firebird)
            Out.append(Kind::Text, on ? QByteArrayView("TRUE") : QByteArrayView("FALSE"));
        else
            Out.append(Kind::Integer, on ? QByteArrayView("1") : QByteArrayView("0"));
    } else if (IsTemporalType(Type)) {
        // Firebird gets four digits and the other targets six, so "12:00:00.123456" is shortened
        // only for Firebird.
        Out.append(Kind::Text, CutFraction(bytes, FractionDigits(TargetKind)));
    } else if (IsBinaryFieldType(Type)) {
        Out.append(Kind::Binary, bytes);
    } else {
        Out.append(Kind::Text, bytes);
    }
}

// Cells lie row after row, so with 5 columns, column 3 of row 2 is cell 2 * 5 + 3 = 13. Row must
// lie within the batch, as it is not checked here. Each cell keeps its kind.
Access::BulkRows CopyBulkRow(const Access::BulkRows &Rows, size_t Row)
{
    Access::BulkRows one;
    one.columns = Rows.columns;
    for (int c = 0; c < Rows.columns; ++c) {
        const size_t cell = Row * size_t(Rows.columns) + size_t(c);
        one.append(Access::BulkRows::Kind(Rows.kinds[qsizetype(cell)]), Rows.cell(cell));
    }
    return one;
}
