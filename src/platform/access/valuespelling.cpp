#include "platform/access/valuespelling.h"

#include "platform/access/postgresqlspelling.h"

namespace Access
{

bool ValueSpelling::readTypedText(const ColumnInfo &, const QString &, QByteArray &,
                                  QString &Refusal) const
{
    Refusal = QStringLiteral("The column takes no typed text");
    return false;
}

namespace
{

class PostgreSQLSpelling final : public ValueSpelling
{
public:
    bool readsTypedText(const ColumnInfo &Column) const override
    {
        return PostgreSQL::ReadsTypedText(Column);
    }
    bool readTypedText(const ColumnInfo &Column, const QString &Text, QByteArray &Value,
                       QString &Refusal) const override
    {
        return PostgreSQL::ReadTypedText(Column, Text, Value, Refusal);
    }
    QString spelledValue(const ColumnInfo &Column, QByteArrayView Value) const override
    {
        return PostgreSQL::SpelledValue(Column, Value);
    }
};

// The infinities as the sqlite3 shell prints them (a NaN is stored as NULL); asked of real
// values only, which may stand in a column of any type.
class SQLiteSpelling final : public ValueSpelling
{
public:
    QString spelledValue(const ColumnInfo &, QByteArrayView Value) const override
    {
        return Value == "inf"    ? QStringLiteral("Inf")
               : Value == "-inf" ? QStringLiteral("-Inf")
                                 : QString();
    }
};

} // namespace

const ValueSpelling &SpellingOf(const QString &Protocol)
{
    static const ValueSpelling none;
    static const PostgreSQLSpelling postgresql;
    static const SQLiteSpelling sqlite;
    const QStringView kind =
        Protocol.startsWith(u"scripted-") ? QStringView(Protocol).sliced(9) : QStringView(Protocol);
    if (kind == u"postgresql")
        return postgresql;
    if (kind == u"sqlite")
        return sqlite;
    return none;
}

} // namespace Access
