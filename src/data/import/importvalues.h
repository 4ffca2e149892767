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

// The field Index of the reader's current record for a column of Type on a server of Kind.
// An empty text is NULL unless NotNull, or the column takes text and the file tells an empty
// text apart. Raises EConvertError.
TImportValue ColumnValue(const TMDataPacketReader &Reader, int Index, TFieldType Type,
                         bool NotNull, TDatabaseKind Kind);

// COPY data written from the file's bytes, without a string or value made of them, for texts
// that plainly are values of their column: any text for a text column, plain integers and
// decimals, "0x" hexadecimal, and ISO dates and date-times under a format that reads them so.
// Writes the same bytes as ColumnValue and TImportStatements::AppendCopyValue would.
class TDirectCopy
{
public:
    // Takes the reader's formats as they are now.
    explicit TDirectCopy(const TMDataPacketReader &Reader);
    // Whether a column of Type can take any of its values this way.
    static bool Handles(TFieldType Type);
    // Appends the value of Text (not empty) and its kind; false, with nothing appended, for a
    // text that is not plainly a value: ColumnValue reads that one.
    bool Append(QByteArray &Out, TFieldType Type, QByteArrayView Text,
                TImportValue::Kind &Kind) const;

private:
    bool m_plainNumbers = false;
    bool m_isoDateTimes = false;
};

} // namespace ImportValues
