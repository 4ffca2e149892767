/*
 * Finds how a field's server kind reads and shows values, and hands the question on to that kind's
 * spelling. The public functions share one lookup, from the field's dataset through its connection
 * to the column description, and fall back to a generic answer when it yields no column.
 */
#include "platform/dataset/fieldspelling.h"

#include "platform/access/dbquery.h"
#include "platform/access/valuespelling.h"

namespace FieldSpelling
{

namespace
{

// The column of the field as its server described it, and the spelling of its kind.
struct TColumnSpelling {
    const Access::ColumnInfo *Column = nullptr;
    const Access::ValueSpelling *Spelling = nullptr;
};

TColumnSpelling SpellingOfField(const TField &Field)
{
    // A dataset that is no server query, or has no connection, leaves both pointers null. Callers
    // test Column alone, as Spelling is set together with it.
    const auto *query = dynamic_cast<const TDBReadOnlyQuery *>(Field.DataSet());
    if (!query || !query->Connection())
        return {};
    const Access::ColumnInfo *column = query->ColumnInfo(Field.Index());
    if (!column)
        return {};
    return {column, &Access::SpellingOf(query->Connection()->Protocol())};
}

} // namespace

bool TakesTypedText(const TField &Field)
{
    if (!Field.IsBinary())
        return true;
    const TColumnSpelling s = SpellingOfField(Field);
    return s.Column && s.Spelling->readsTypedText(*s.Column);
}

bool ReadTypedText(const TField &Field, const QString &Text, QByteArray &Value, QString &Refusal,
                   bool &Own)
{
    const TColumnSpelling s = SpellingOfField(Field);
    Own = s.Column && s.Spelling->readsTypedText(*s.Column);
    return Own && s.Spelling->readTypedText(*s.Column, Text, Value, Refusal);
}

QString SpelledText(const TField &Field, const TCell &Cell)
{
    if (Cell.null ||
        (Cell.storageClass != 0 && Access::StorageClassType(Cell.storageClass) != ftFloat))
        return QString();
    const TColumnSpelling s = SpellingOfField(Field);
    return s.Column ? s.Spelling->spelledValue(*s.Column, Cell.value) : QString();
}

QString EditText(const TField &Field, const TCell &Cell)
{
    // Null, not empty, means that there is no spelling: an empty but non-null one would be kept.
    const QString spelled = SpelledText(Field, Cell);
    return spelled.isNull() ? Field.TextOf(Cell) : spelled;
}

} // namespace FieldSpelling
