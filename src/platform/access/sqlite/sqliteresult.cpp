/*
 * Maps SQLite column declarations and storage classes to field types, turns numbers into cell
 * text, and stores the rows of a result. Cells are written in row order, with all bytes going into
 * one shared buffer, while parallel per-cell arrays record the end offset, NULL flag and storage
 * class. Readers find a cell at row times column count plus column, so each row must receive
 * exactly one cell per column, after beginRow. Numbers become text through the two format
 * functions, which share the zero padding.
 */
#include "platform/access/sqlite/sqliteresult.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <sqlite3.h>

namespace Access
{

namespace
{

// "VARCHAR(40)" -> 40; "DECIMAL(12, 2)" -> 12 and 2.
void readTypeArguments(const QByteArray &declared, int &first, int &second)
{
    first = second = 0;
    const qsizetype open = declared.indexOf('(');
    const qsizetype close = declared.lastIndexOf(')');
    // Without a proper pair of parentheses both results stay 0, which callers read as not given.
    if (open < 0 || close <= open)
        return;
    const QList<QByteArray> args = declared.mid(open + 1, close - open - 1).split(',');
    bool ok = false;
    // A missing or non-numeric argument fails the conversion, so "VARCHAR(MAX)" leaves the length
    // at 0.
    const int a = args.value(0).trimmed().toInt(&ok);
    if (ok && a > 0)
        first = a;
    if (args.size() > 1) {
        const int b = args.value(1).trimmed().toInt(&ok);
        if (ok && b >= 0)
            second = b;
    }
}

// Appends zeros up to `scale` decimals and never cuts: with scale 2, "5" becomes "5.00" and
// "1.234" stays. Callers pass a scale above 0; with 0, "5" would become "5.".
void padDecimals(QByteArray &text, int scale)
{
    const qsizetype dot = text.indexOf('.');
    const qsizetype decimals = dot < 0 ? 0 : text.size() - dot - 1;
    if (dot < 0)
        text += '.';
    if (decimals < scale)
        text += QByteArray(scale - decimals, '0');
}

} // namespace

// The first matching substring wins, so the order of the tests matters: "DATETIME" also contains
// DATE and TIME, and "TIMESTAMP" contains TIME, so the longer names are tested first. Arguments
// are cut off before matching; "DECIMAL(12, 2)" is matched as "DECIMAL" and gets precision 12 and
// scale 2.
void SQLiteTypeFromDeclaration(const QByteArray &declared, ColumnInfo &column)
{
    const QByteArray type = declared.trimmed().toUpper();
    const qsizetype open = type.indexOf('(');
    const QByteArray base = open < 0 ? type : type.left(open).trimmed();
    int first = 0, second = 0;
    readTypeArguments(type, first, second);
    column.size = column.precision = column.scale = 0;
    if (type.isEmpty()) {
        // No declared type: each value keeps the storage class it was given.
        column.type = ftUnknown;
    } else if (base.contains("BOOL")) {
        column.type = ftBoolean;
    } else if (base.contains("INT")) {
        // SQLite integers are 64-bit; INTEGER is the rowid's own type.
        if (base == "INTEGER" || base.contains("BIGINT") || base.contains("INT8") ||
            base.contains("BIG INT"))
            column.type = ftLargeint;
        else if (base.contains("SMALLINT") || base.contains("TINYINT") || base == "INT2")
            column.type = ftSmallint;
        else
            column.type = ftInteger;
    } else if (base.contains("CHAR") || base.contains("CLOB") || base.contains("TEXT")) {
        // A text type without a usable length has no known limit, so it becomes a memo.
        column.type = first > 0 ? ftString : ftMemo;
        column.size = first;
    } else if (base.contains("BLOB") || base.contains("BINARY") || base.contains("BYTEA")) {
        column.type = ftBlob;
        column.size = first;
    } else if (base.contains("REAL") || base.contains("FLOA") || base.contains("DOUB")) {
        column.type = ftFloat;
    } else if (base.contains("TIMESTAMP")) {
        column.type = ftTimeStamp;
    } else if (base.contains("DATETIME")) {
        column.type = ftDateTime;
    } else if (base.contains("DATE")) {
        column.type = ftDate;
    } else if (base.contains("TIME")) {
        column.type = ftTime;
    } else if (base.contains("NUM") || base.contains("DEC") || base.contains("MONEY") ||
               base.contains("CURRENCY")) {
        column.type = ftFMTBcd;
        column.precision = first;
        column.scale = second;
    } else {
        // Any other name (JSON, UUID, ENUM ...) holds whatever was stored; show it as text.
        column.type = ftMemo;
    }
}

void SQLiteTypeFromStorageClass(int storageClass, ColumnInfo &column)
{
    column.size = column.precision = column.scale = 0;
    switch (storageClass) {
    case SQLITE_INTEGER:
        column.type = ftLargeint;
        break;
    case SQLITE_FLOAT:
        column.type = ftFloat;
        break;
    case SQLITE_BLOB:
        column.type = ftBlob;
        break;
    // Covers SQLITE_TEXT and also SQLITE_NULL, where no value gave a hint.
    default:
        column.type = ftMemo;
        break;
    }
}

TFieldType SQLiteValueType(int storageClass)
{
    switch (storageClass) {
    case SQLITE_INTEGER:
        return ftLargeint;
    case SQLITE_FLOAT:
        return ftFloat;
    case SQLITE_TEXT:
        return ftMemo;
    case SQLITE_BLOB:
        return ftBlob;
    default:
        return ftUnknown;
    }
}

// SQLite's are the only storage classes a result keeps.
TFieldType StorageClassType(int StorageClass)
{
    return SQLiteValueType(StorageClass);
}

void FormatSQLiteDouble(double value, int scale, QByteArray &out)
{
    char buffer[400]; // a fixed double needs at most 309 integer digits and 17 decimals
    const auto r =
        scale >= 0 ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed)
                   : std::to_chars(buffer, buffer + sizeof buffer, value);
    if (r.ec == std::errc())
        out.truncate(0), out.append(buffer, r.ptr - buffer);
    else
        out = QByteArray::number(value, 'g', 17);
    // Infinity and NaN come out as words, to which decimals must not be added.
    if (scale > 0 && std::isfinite(value))
        padDecimals(out, scale);
}

void FormatSQLiteInteger(qint64 value, int scale, QByteArray &out)
{
    // A 64-bit integer needs at most 20 characters with its sign, so the conversion cannot run out
    // of room.
    char buffer[24];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.truncate(0), out.append(buffer, r.ptr - buffer);
    if (scale > 0)
        padDecimals(out, scale);
}

SQLiteResult::SQLiteResult(std::vector<ColumnInfo> columns) : m_columns(std::move(columns)) {}

bool SQLiteResult::isNull(qint64 row, int column) const
{
    return m_null[size_t(row) * m_columns.size() + size_t(column)];
}

QByteArray SQLiteResult::value(qint64 row, int column) const
{
    const size_t cell = size_t(row) * m_columns.size() + size_t(column);
    if (m_null[cell])
        return QByteArray();
    // Offsets count from the row start: a row of "ab", NULL, "c" has ends 2, 2, 3, so column 2
    // spans bytes 2 to 3.
    const quint32 begin = column == 0 ? 0 : m_cellEnd[cell - 1];
    const quint32 end = m_cellEnd[cell];
    // An empty value must not be a null QByteArray, which is what stands for NULL above.
    if (end == begin)
        return QByteArray::fromRawData("", 0);
    // The returned array points into m_data without copying, so it is valid only until the buffer
    // grows or the result is destroyed.
    return QByteArray::fromRawData(m_data.data() + m_rowStart[size_t(row)] + begin,
                                   qsizetype(end - begin));
}

int SQLiteResult::storageClass(qint64 row, int column) const
{
    return m_class[size_t(row) * m_columns.size() + size_t(column)];
}

void SQLiteResult::beginRow()
{
    m_rowStart.push_back(m_data.size());
}

void SQLiteResult::addNull()
{
    // Adds no bytes, so the end offset repeats the previous one and the next cell starts in the
    // right place.
    endCell(true, SQLITE_NULL);
}

void SQLiteResult::addCell(QByteArrayView bytes, int StorageClass)
{
    // The bytes go in first because endCell takes the cell's end from the buffer size.
    m_data.append(bytes.data(), size_t(bytes.size()));
    endCell(false, StorageClass);
}

void SQLiteResult::endCell(bool null, int storageClass)
{
    const quint64 length = m_data.size() - m_rowStart[m_rowStart.size() - 1];
    // Checked before the three pushes, so the per-cell arrays keep equal lengths when this throws.
    if (length > std::numeric_limits<quint32>::max())
        throw EDatabaseError(QStringLiteral("A row of the result is larger than 4 GB"));
    m_cellEnd.push_back(quint32(length));
    m_null.push_back(null);
    m_class.push_back(char(storageClass));
}

} // namespace Access
