#include "platform/access/valuespelling.h"

namespace
{

// The infinities as the sqlite3 shell prints them (a NaN is stored as NULL); asked of real
// values only, which may stand in a column of any type.
class SQLiteSpelling final : public Access::ValueSpelling
{
public:
    QString spelledValue(const Access::ColumnInfo &, QByteArrayView Value) const override
    {
        return Value == "inf"    ? QStringLiteral("Inf")
               : Value == "-inf" ? QStringLiteral("-Inf")
                                 : QString();
    }
};

const SQLiteSpelling Spelling;
const Access::SpellingRegistration Registration(QStringLiteral("sqlite"), Spelling);

} // namespace
