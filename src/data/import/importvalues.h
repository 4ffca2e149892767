#pragma once

// The values of an import's fields in the forms their columns take: as values for the
// statements, and, where the file's text plainly is such a value, straight from its bytes into
// PostgreSQL's COPY data.

#include "core/sharedtypes.h"
#include "data/import/importstatements.h"
#include "platform/access/fieldtype.h"

#include <QByteArrayView>

class TMDataPacketReader;

namespace ImportValues
{

// Types whose empty text can be an empty value rather than NULL.
bool IsTextType(TFieldType Type);
bool IsDateTimeType(TFieldType Type);

// The field Index of the reader's current record for a column of Type on a server of Kind.
// An empty text is NULL unless NotNull, or the column takes text and the file tells an empty
// text apart. Unsigned: a 64-bit integer column takes 0 to 2^64-1 (MariaDB's BIT(64)). A
// SQLite column takes the file's value in its own class, never a date or time made of it.
// Raises EConvertError.
TImportValue ColumnValue(const TMDataPacketReader &Reader, int Index, TFieldType Type, bool NotNull,
                         TDatabaseKind Kind, bool Unsigned = false);

// Values read from the file's bytes, without a string or value made of them, where the text
// plainly is a value of its column: any text for a text column, plain integers and decimals,
// "0x" hexadecimal, and ISO dates and date-times under a format that reads them so. Written
// as COPY data or literals they give the same bytes as ColumnValue's values.
class TPlainValues
{
public:
    // Takes the reader's formats as they are now.
    explicit TPlainValues(const TMDataPacketReader &Reader);
    // Whether a column of Type on a server of Kind can take any of its values this way.
    static bool Handles(TFieldType Type, TDatabaseKind Kind);
    // False for a text that is not plainly a value (an empty one among them): ColumnValue
    // reads that one.
    bool Read(TFieldType Type, QByteArrayView Text, TImportPlainValue &Value) const;

private:
    bool m_plainNumbers = false;
    bool m_isoDateTimes = false;
};

} // namespace ImportValues
