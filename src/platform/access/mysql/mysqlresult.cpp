/*
 * Turns result sets of the MySQL client library into rows held in memory. Column metadata is
 * translated once into ColumnInfo, and the constructor derives from it how cells of each column
 * are stored: as they come, recoded to UTF-8, or, for BIT, as decimal text. Rows are then fetched
 * one at a time, converted where needed and packed into one piece of block memory each, behind a
 * table of end offsets. Readers find a cell through that table, and packed values become text only
 * at that point. Writer and reader share the offset layout and NullBit, so they must change
 * together.
 */
#include "platform/access/mysql/mysqlresult.h"

#include "platform/access/mysql/mysqlcharset.h"

#include <algorithm>
#include <cstring>

namespace Access
{

namespace
{
// Compared with a field's charsetnr: a match means the column holds bytes, which is what separates
// BLOB from TEXT, VARBINARY from VARCHAR and BINARY from CHAR below.
constexpr unsigned BinaryCharset = 63;
constexpr size_t FirstBlock = 4096;
constexpr size_t LargestBlock = size_t(4) << 20;

bool IsUnsigned(const MYSQL_FIELD &f)
{
    return f.flags & UNSIGNED_FLAG;
}

// TEXT and BLOB columns all arrive as MYSQL_TYPE_BLOB; the length tells which one it is.
QString BlobTypeName(unsigned long length, bool binary)
{
    const char *size = length <= 255        ? "TINY"
                       : length <= 65535    ? ""
                       : length <= 16777215 ? "MEDIUM"
                                            : "LONG";
    return QLatin1String(size) + (binary ? QLatin1String("BLOB") : QLatin1String("TEXT"));
}

// Turns a length in bytes into one in characters, except for binary columns, whose bytes are the
// unit, and for an unknown mbMaxLen of 0, which would divide by zero. With mbMaxLen 4, a length of
// 1020 gives 255. The cap keeps a length near 4 GB from turning negative as an int.
int Characters(const MYSQL_FIELD &f, unsigned mbMaxLen)
{
    const unsigned long bytes = f.length;
    const unsigned long n =
        f.charsetnr == BinaryCharset || mbMaxLen == 0 ? bytes : bytes / mbMaxLen;
    return int(std::min<unsigned long>(n, 0x7fffffff));
}

// Fills in the type, native type name and, where they apply, size, precision and scale. Fields a
// case does not set keep what ColumnInfo starts with.
void MapType(const MYSQL_FIELD &f, unsigned mbMaxLen, ColumnInfo &c)
{
    const bool binary = f.charsetnr == BinaryCharset;
    const bool isUnsigned = IsUnsigned(f);
    auto numeric = [&](TFieldType type, const char *name) {
        c.type = type;
        c.nativeType = QLatin1String(name);
        if (isUnsigned)
            c.nativeType += QLatin1String(" UNSIGNED");
    };
    // Fractional seconds digits; 31 means none fixed.
    auto temporal = [&](TFieldType type, const char *name) {
        c.type = type;
        c.nativeType = QLatin1String(name);
        c.scale = type != ftDate && f.decimals <= 6 ? int(f.decimals) : 0;
    };
    switch (f.type) {
    case MYSQL_TYPE_TINY:
        // MySQL has no real boolean: TINYINT(1) stays a number, whose "1" and "0" read as one.
        numeric(ftSmallint, "TINYINT");
        break;
    case MYSQL_TYPE_SHORT:
        // Unsigned columns move to a wider type where their upper half would not fit: 65535 is too
        // large for a signed 16-bit integer. TINYINT and MEDIUMINT need no such switch, as 255 and
        // 16777215 fit the types they already have.
        numeric(isUnsigned ? ftWord : ftSmallint, "SMALLINT");
        break;
    case MYSQL_TYPE_INT24:
        numeric(ftInteger, "MEDIUMINT");
        break;
    case MYSQL_TYPE_LONG:
        numeric(isUnsigned ? ftLargeint : ftInteger, "INT");
        break;
    case MYSQL_TYPE_LONGLONG:
        // An unsigned BIGINT reaches 18446744073709551615, past a signed 64-bit integer, so it is
        // described as a decimal of 20 digits.
        numeric(isUnsigned ? ftFMTBcd : ftLargeint, "BIGINT");
        if (isUnsigned)
            c.precision = 20;
        break;
    case MYSQL_TYPE_YEAR:
        numeric(ftSmallint, "YEAR");
        break;
    case MYSQL_TYPE_FLOAT:
        numeric(ftFloat, "FLOAT");
        break;
    case MYSQL_TYPE_DOUBLE:
        numeric(ftFloat, "DOUBLE");
        break;
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL: {
        numeric(ftFMTBcd, "DECIMAL");
        // The display length counts the sign and the decimal point.
        const int scale = int(f.decimals);
        // A signed DECIMAL(10,2) has a length of 12: minus one for the point and one for the sign
        // leaves 10. Unsigned, the length is 11 and only the point is taken off.
        const int precision = int(f.length) - (scale > 0 ? 1 : 0) - (isUnsigned ? 0 : 1);
        c.precision = std::max(precision, 1);
        c.scale = scale;
        break;
    }
    case MYSQL_TYPE_BIT:
        c.type = ftLargeint;
        c.nativeType = QStringLiteral("BIT");
        c.size = int(f.length);
        break;
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE:
        temporal(ftDate, "DATE");
        break;
    case MYSQL_TYPE_TIME:
    case MYSQL_TYPE_TIME2:
        temporal(ftTime, "TIME");
        break;
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_DATETIME2:
        temporal(ftDateTime, "DATETIME");
        break;
    case MYSQL_TYPE_TIMESTAMP:
    case MYSQL_TYPE_TIMESTAMP2:
        temporal(ftTimeStamp, "TIMESTAMP");
        break;
    case MYSQL_TYPE_VARCHAR:
    case MYSQL_TYPE_VAR_STRING:
        c.type = binary ? ftVarBytes : ftString;
        c.nativeType = binary ? QStringLiteral("VARBINARY") : QStringLiteral("VARCHAR");
        c.size = Characters(f, mbMaxLen);
        break;
    case MYSQL_TYPE_STRING:
    case MYSQL_TYPE_ENUM:
    case MYSQL_TYPE_SET:
        // ENUM and SET columns usually arrive as MYSQL_TYPE_STRING and are told apart only by
        // their flags, so the flags are tested before falling back to CHAR or BINARY.
        if ((f.flags & ENUM_FLAG) || f.type == MYSQL_TYPE_ENUM) {
            c.type = ftString;
            c.nativeType = QStringLiteral("ENUM");
        } else if ((f.flags & SET_FLAG) || f.type == MYSQL_TYPE_SET) {
            c.type = ftString;
            c.nativeType = QStringLiteral("SET");
        } else {
            c.type = binary ? ftBytes : ftFixedChar;
            c.nativeType = binary ? QStringLiteral("BINARY") : QStringLiteral("CHAR");
        }
        c.size = Characters(f, mbMaxLen);
        break;
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB:
        c.type = binary ? ftBlob : ftMemo;
        // A text length is first divided back to the column's own limit: a TEXT column reported as
        // 262140 with mbMaxLen 4 gives 65535 and is named TEXT, where the undivided length would
        // name it MEDIUMTEXT.
        c.nativeType = BlobTypeName(binary ? f.length : f.length / std::max(mbMaxLen, 1u), binary);
        break;
    case MYSQL_TYPE_JSON:
        c.type = ftMemo;
        c.nativeType = QStringLiteral("JSON");
        break;
    case MYSQL_TYPE_GEOMETRY:
        c.type = ftBlob;
        c.nativeType = QStringLiteral("GEOMETRY");
        break;
    case MYSQL_TYPE_NULL:
        c.type = ftString;
        c.nativeType = QStringLiteral("NULL");
        break;
    default:
        // A type not listed above still gets a usable description: its number serves as the name,
        // and the character set decides between bytes and text.
        c.type = binary ? ftBlob : ftMemo;
        c.nativeType = QString::number(int(f.type));
        break;
    }
}
} // namespace

ColumnInfo MySQLColumnInfo(const MYSQL_FIELD &f, unsigned mbMaxLen, MySQLCharset &charset,
                           const QString &timeZone)
{
    ColumnInfo c;
    c.name = charset.decode(f.name, f.name_length);
    c.tableName = charset.decode(f.org_table, f.org_table_length);
    c.schemaName = charset.decode(f.db, f.db_length);
    // The column's name in its table, which differs from c.name when the query gives an alias: for
    // "SELECT a AS b", c.name is "b" and this is "a".
    c.baseColumn = charset.decode(f.org_name, f.org_name_length);
    c.nullable = !(f.flags & NOT_NULL_FLAG);
    c.autoIncrement = f.flags & AUTO_INCREMENT_FLAG;
    // Expressions have no base column to write back to.
    c.readOnly = c.tableName.isEmpty() || c.baseColumn.isEmpty();
    c.nativeTypeId = int(f.type);
    MapType(f, mbMaxLen, c);
    // Depends on the type MapType has just set, so it has to stay after that call.
    if (c.type == ftTimeStamp)
        c.timeZone = timeZone;
    return c;
}

// The parameters are moved into members first, so the sizes that follow are taken from m_columns,
// not from the emptied `columns`. This relies on m_columns being declared before the members sized
// by it.
MySQLResult::MySQLResult(QList<ColumnInfo> columns, bool convertText,
                         std::shared_ptr<RowBlockPool> pool, std::vector<MySQLPackedColumn> packed)
    : m_columns(std::move(columns)), m_columnCount(int(m_columns.size())),
      m_kinds(m_columns.size(), CellKind::Raw), m_packed(std::move(packed)),
      m_convertText(convertText), m_blocks(std::move(pool)), m_converted(m_columns.size()),
      m_cells(m_columns.size()), m_lengths(m_columns.size())
{
    const bool anyPacked =
        std::any_of(m_packed.begin(), m_packed.end(), [](const MySQLPackedColumn &p) {
            return p.kind != MySQLPackedColumn::Kind::None;
        });
    // A list with no packed column, or one whose size does not match the columns, is dropped.
    // Later code can then test m_packed.empty() alone and index by column without a bounds check.
    if (!anyPacked || m_packed.size() != size_t(m_columnCount))
        m_packed.clear();
    for (int i = 0; i < m_columnCount; ++i) {
        const ColumnInfo &c = m_columns.at(i);
        if (!m_packed.empty() && m_packed[size_t(i)].kind != MySQLPackedColumn::Kind::None)
            continue; // stored as it came
        // BIT is converted whatever convertText says, since its raw bytes are not text in any
        // character set.
        if (c.nativeTypeId == MYSQL_TYPE_BIT)
            m_kinds[i] = CellKind::Bit;
        else if (convertText && IsTextFieldType(c.type))
            m_kinds[i] = CellKind::Text;
        m_converting = m_converting || m_kinds[i] != CellKind::Raw;
    }
}

std::unique_ptr<MySQLResult> MySQLResult::emptyCopy(std::shared_ptr<RowBlockPool> pool) const
{
    return std::make_unique<MySQLResult>(m_columns, m_convertText, std::move(pool), m_packed);
}

bool MySQLResult::isNull(qint64 row, int column) const
{
    const auto *ends = reinterpret_cast<const quint32 *>(m_rows[size_t(row)]);
    return ends[column] & NullBit;
}

// Gives a null QByteArray for NULL. Text written into the local scratch buffer is copied, because
// that buffer ends with this call, and text in scratch.held is returned as its own array.
// Otherwise the array only points into the row's memory, so it must not outlive the result's
// blocks.
QByteArray MySQLResult::value(qint64 row, int column) const
{
    CellScratch scratch;
    QByteArrayView bytes;
    if (!readCell(row, column, scratch, bytes))
        return {};
    if (bytes.data() == scratch.bytes)
        return bytes.toByteArray();
    if (!scratch.held.isNull())
        return scratch.held;
    return QByteArray::fromRawData(bytes.data(), bytes.size());
}

// Returns false for NULL and leaves `bytes` untouched. A cell begins where the previous one ends,
// so the previous offset is read without its NULL bit; column 0 begins at 0.
bool MySQLResult::readCell(qint64 row, int column, CellScratch &scratch,
                           QByteArrayView &bytes) const
{
    const char *p = m_rows[size_t(row)];
    const auto *ends = reinterpret_cast<const quint32 *>(p);
    const quint32 end = ends[column];
    if (end & NullBit)
        return false;
    const quint32 begin = column > 0 ? ends[column - 1] & ~NullBit : 0;
    const char *cell = p + sizeof(quint32) * size_t(m_columnCount) + begin;
    if (!m_packed.empty() && m_packed[size_t(column)].kind != MySQLPackedColumn::Kind::None)
        bytes = MySQLPackedView(m_packed[size_t(column)], cell, end - begin, scratch);
    else
        bytes = QByteArrayView(cell, qsizetype(end - begin));
    return true;
}

char *MySQLResult::allocate(size_t bytes)
{
    // What is left of the current block is abandoned when a new one replaces it. The new size
    // follows the total so far, between 4096 bytes and 4 MiB, so blocks roughly double: 4096,
    // 4096, 8192, 16384. Requests above half that size go to their own block, which limits the
    // space abandoned.
    if (bytes > m_freeSize) {
        // Blocks grow with the result, so small results stay small.
        const size_t size = std::clamp(m_allocated, FirstBlock, LargestBlock);
        if (bytes > size / 2) {
            // A large row gets a block of its own; the current block keeps its free space.
            size_t taken = 0;
            char *own = m_blocks.add(bytes, taken);
            m_allocated += taken;
            return own;
        }
        size_t taken = 0;
        m_free = m_blocks.add(size, taken);
        m_allocated += taken;
        m_freeSize = taken;
    }
    char *p = m_free;
    m_free += bytes;
    m_freeSize -= bytes;
    return p;
}

// Writes one row in the layout readCell expects. For the cells "ab", NULL and "xyz" the offsets
// are 2, 2 with NullBit, and 5; 12 bytes of offsets and 5 of data round up to 20. An empty cell
// repeats the previous offset without the bit, which keeps it distinct from NULL.
char *MySQLResult::store(const char *const *cells, const size_t *lengths)
{
    const size_t header = sizeof(quint32) * size_t(m_columnCount);
    size_t data = 0;
    for (int c = 0; c < m_columnCount; ++c)
        data += cells[c] ? lengths[c] : 0;
    // Offsets have 31 bits, as the top one marks NULL. A larger row would set that bit by its size
    // alone, so it is refused before any memory is taken.
    if (data >= NullBit)
        throw EDatabaseError(QStringLiteral("A row of the result is larger than 2 GB"));
    // Rows start on 4-byte boundaries for their offset tables.
    const size_t bytes = (header + data + 3) & ~size_t(3);
    m_rowBytes += bytes;
    char *p = allocate(bytes);
    auto *ends = reinterpret_cast<quint32 *>(p);
    char *out = p + header;
    quint32 offset = 0;
    for (int c = 0; c < m_columnCount; ++c) {
        if (!cells[c]) {
            ends[c] = offset | NullBit;
            continue;
        }
        if (lengths[c])
            std::memcpy(out + offset, cells[c], lengths[c]);
        offset += quint32(lengths[c]);
        ends[c] = offset;
    }
    return p;
}

void MySQLResult::appendRow(const MYSQL_ROW row, const unsigned long *lengths,
                            MySQLCharset &charset)
{
    // With nothing to convert, the client library's pointers and lengths go straight to store().
    // The assertion stops the build where reading the lengths as size_t would misread them.
    if (!m_converting) {
        static_assert(sizeof(unsigned long) == sizeof(size_t));
        m_rows.push_back(store(row, reinterpret_cast<const size_t *>(lengths)));
        return;
    }
    for (int c = 0; c < m_columnCount; ++c) {
        m_cells[c] = row[c];
        m_lengths[c] = lengths[c];
        if (!row[c] || m_kinds[c] == CellKind::Raw)
            continue;
        // Each column has its own buffer because m_cells points into it until store() copies the
        // row; a shared one would be overwritten by the next column. Resizing to 0 lets the memory
        // be reused from row to row.
        QByteArray &out = m_converted[c];
        out.resize(0);
        if (m_kinds[c] == CellKind::Bit) {
            // BIT values arrive as big-endian bytes; cells carry numbers as decimal text.
            quint64 v = 0;
            // The bytes 0x01 0x02 become (1 << 8) | 2 = 258, stored as "258". The cast to quint8
            // keeps a byte of 0x80 or more from being sign-extended over the higher bits.
            for (unsigned long i = 0; i < lengths[c]; ++i)
                v = (v << 8) | quint8(row[c][i]);
            out.setNum(v);
        } else {
            charset.appendUtf8(out, row[c], qsizetype(lengths[c]));
        }
        m_cells[c] = out.constData();
        m_lengths[c] = size_t(out.size());
    }
    m_rows.push_back(store(m_cells.data(), m_lengths.data()));
}

std::unique_ptr<MySQLResult> NewMySQLResult(const MySQLApi &api, MYSQL_RES *res, unsigned mbMaxLen,
                                            MySQLCharset &charset, const QString &timeZone,
                                            std::shared_ptr<RowBlockPool> pool)
{
    const unsigned count = api.num_fields(res);
    const MYSQL_FIELD *fields = api.fetch_fields(res);
    QList<ColumnInfo> columns;
    columns.reserve(count);
    for (unsigned i = 0; i < count; ++i)
        columns.append(MySQLColumnInfo(fields[i], mbMaxLen, charset, timeZone));
    // Text needs converting only when the session's character set is not UTF-8 already. No packed
    // columns are passed, so cells are kept as text.
    return std::make_unique<MySQLResult>(std::move(columns), !charset.isUtf8(), std::move(pool));
}

bool ReadMySQLRows(const MySQLApi &api, MYSQL_RES *res, MySQLResult &into, MySQLCharset &charset,
                   qint64 maxRows, size_t maxBytes)
{
    // Both limits are tested before a row is fetched, so no row is taken from the server and then
    // lost, and a later call can go on from the same `res`. If exactly maxRows rows exist, this
    // call returns false and the next one finds the end. The byte limit counts whole blocks, not
    // just the rows in them.
    for (qint64 n = 0; maxRows <= 0 || n < maxRows; ++n) {
        if (maxBytes > 0 && into.storedBytes() >= maxBytes)
            return false;
        MYSQL_ROW row = api.fetch_row(res);
        if (!row)
            return true;
        into.appendRow(row, api.fetch_lengths(res), charset);
    }
    return false;
}

std::unique_ptr<MySQLResult> ReadMySQLResult(const MySQLApi &api, MYSQL_RES *res, unsigned mbMaxLen,
                                             MySQLCharset &charset, const QString &timeZone,
                                             std::shared_ptr<RowBlockPool> pool)
{
    auto result = NewMySQLResult(api, res, mbMaxLen, charset, timeZone, std::move(pool));
    // With both limits left at 0 the loop stops only when the rows end, so the returned value
    // tells nothing here.
    ReadMySQLRows(api, res, *result, charset);
    return result;
}

} // namespace Access
