/*
 * Converts bytea values between PostgreSQL's text forms and raw bytes, and turns the canonical
 * special numbers back into PostgreSQL's words. Typed text goes through ReadTypedText, which takes
 * bytea columns only and hands over to ReadByteaText; values to show go through SpelledValue.
 * PostgreSQLSpelling forwards the ValueSpelling interface to these functions and is registered as
 * "postgresql" during static initialisation. Refused input gives false and a reason in Refusal.
 */
#include "platform/access/postgresql/postgresqlspelling.h"
#include "platform/access/postgresql/postgresqlresult.h"
#include "platform/access/valuespelling.h"

namespace Access::PostgreSQL
{

namespace
{

bool IsByteaSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\t' || c == '\r';
}

bool InvalidDigit(QByteArrayView Text, qsizetype At, QString &Refusal)
{
    // The whole character, which may take several bytes.
    qsizetype end = At + 1;
    // UTF-8 continuation bytes have the top bits 10, so a two-byte "é" is quoted whole instead of
    // as half a character.
    while (end < Text.size() && (uchar(Text[end]) & 0xC0) == 0x80)
        ++end;
    Refusal = QStringLiteral("invalid hexadecimal digit: \"%1\"")
                  .arg(QString::fromUtf8(Text.sliced(At, end - At)));
    // The constant false lets callers refuse and return in one statement.
    return false;
}

bool IsSpecialNumberType(const QString &Type)
{
    return Type == u"float4" || Type == u"float8" || Type == u"numeric";
}

} // namespace

bool ReadByteaText(const QString &Text, QByteArray &Bytes, QString &Refusal)
{
    const QByteArray utf8 = Text.toUtf8();
    const QByteArrayView text(utf8);
    // Empty but not null, so that an empty bytea stays distinct from a null value. After a refusal
    // Bytes holds what was decoded up to that point.
    Bytes = QByteArray("");
    if (text.startsWith("\\x")) {
        for (qsizetype i = 2; i < text.size();) {
            // White space is skipped only where a pair may start: "\x41 42" is read, "\x4 1" is
            // refused at the space.
            if (IsByteaSpace(text[i])) {
                ++i;
                continue;
            }
            const quint8 high = Hex.value[uchar(text[i])];
            if (high == 0xFF)
                return InvalidDigit(text, i, Refusal);
            if (i + 1 >= text.size()) {
                Refusal = QStringLiteral("invalid hexadecimal data: odd number of digits");
                return false;
            }
            const quint8 low = Hex.value[uchar(text[i + 1])];
            if (low == 0xFF)
                return InvalidDigit(text, i + 1, Refusal);
            Bytes += char(high << 4 | low);
            i += 2;
        }
        return true;
    }
    for (qsizetype i = 0; i < text.size();) {
        if (text[i] != '\\') {
            Bytes += text[i++];
        } else if (i + 1 < text.size() && text[i + 1] == '\\') {
            Bytes += '\\';
            i += 2;
        } else if (i + 3 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '3' &&
                   text[i + 2] >= '0' && text[i + 2] <= '7' && text[i + 3] >= '0' &&
                   text[i + 3] <= '7') {
            Bytes +=
                char((text[i + 1] - '0') << 6 | (text[i + 2] - '0') << 3 | (text[i + 3] - '0'));
            i += 4;
        } else {
            Refusal = QStringLiteral("invalid input syntax for type bytea");
            return false;
        }
    }
    return true;
}

bool ReadsTypedText(const ColumnInfo &Column)
{
    return Column.nativeType == u"bytea";
}

bool ReadTypedText(const ColumnInfo &Column, const QString &Text, QByteArray &Value,
                   QString &Refusal)
{
    if (!ReadsTypedText(Column)) {
        Refusal = QStringLiteral("The column takes no typed text");
        return false;
    }
    return ReadByteaText(Text, Value, Refusal);
}

// Expects the canonical "nan", "inf" and "-inf" that Result::value produces. A null string means
// that the value has no spelling of its own here.
QString SpelledValue(const ColumnInfo &Column, QByteArrayView Value)
{
    if (Column.nativeType == u"bytea")
        return QStringLiteral("\\x") + QString::fromLatin1(Value.toByteArray().toHex());
    if (!IsSpecialNumberType(Column.nativeType))
        return {};
    if (Value == "nan")
        return QStringLiteral("NaN");
    if (Value == "inf")
        return QStringLiteral("Infinity");
    if (Value == "-inf")
        return QStringLiteral("-Infinity");
    return {};
}

} // namespace Access::PostgreSQL

namespace
{

class PostgreSQLSpelling final : public Access::ValueSpelling
{
public:
    bool readsTypedText(const Access::ColumnInfo &Column) const override
    {
        return Access::PostgreSQL::ReadsTypedText(Column);
    }
    bool readTypedText(const Access::ColumnInfo &Column, const QString &Text, QByteArray &Value,
                       QString &Refusal) const override
    {
        return Access::PostgreSQL::ReadTypedText(Column, Text, Value, Refusal);
    }
    QString spelledValue(const Access::ColumnInfo &Column, QByteArrayView Value) const override
    {
        return Access::PostgreSQL::SpelledValue(Column, Value);
    }
};

const PostgreSQLSpelling Spelling;
// Defined after Spelling, as objects of one source file are constructed in the order of their
// definitions.
const Access::SpellingRegistration Registration(QStringLiteral("postgresql"), Spelling);

} // namespace
