#include "platform/access/mysql/mysqlparams.h"

#include "platform/access/datetimeliteral.h"
#include "platform/access/doubleliteral.h"
#include "platform/access/mysql/mysqlcharset.h"

#include <mariadb/mysqld_error.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace Access
{

namespace
{

// The text without the "+" a number may start with, which the conversions below refuse.
QByteArrayView Unsigned(QByteArrayView text)
{
    return text.startsWith('+') ? text.sliced(1) : text;
}

// A number text past the double range, as the server's parser reads its literal: a zero of
// the text's sign below the range, a refusal above it (nothing was sent). Empty for any other.
std::optional<double> PastDoubleRange(const QByteArray &text)
{
    const QByteArrayView t = Unsigned(text);
    const bool negative = t.startsWith('-');
    long double wide = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), wide);
    const bool read = r.ec == std::errc() && r.ptr == t.data() + t.size();
    bool above = false;
    if (read)
        above = !std::isfinite(double(wide));
    else if (r.ec == std::errc::result_out_of_range)
        above = !t.contains("e-") && !t.contains("E-");
    else
        return std::nullopt;
    if (above)
        throw EDatabaseError(QStringLiteral("Illegal double '%1' value found during parsing")
                                 .arg(QString::fromLatin1(negative ? t.sliced(1) : t)),
                             ER_ILLEGAL_VALUE_FOR_TYPE, QStringLiteral("22007"));
    if (read && (wide == 0 || double(wide) != 0))
        return std::nullopt;
    return negative ? -0.0 : 0.0;
}

} // namespace

MySQLParams::MySQLParams(const std::vector<BoundValue> &values, MySQLCharset &charset)
    : m_values(values.size()), m_binds(values.size())
{
    for (size_t i = 0; i < values.size(); ++i) {
        std::memset(&m_binds[i], 0, sizeof m_binds[i]);
        bind(values[i], m_values[i], m_binds[i], charset);
    }
}

void MySQLParams::bind(const BoundValue &value, Value &into, MYSQL_BIND &b, MySQLCharset &charset)
{
    b.is_null = &into.null;
    b.length = &into.length;
    if (value.null) {
        into.null = 1;
        b.buffer_type = MYSQL_TYPE_NULL;
        return;
    }
    auto bytes = [&](enum_field_types type, QByteArray data) {
        into.bytes = std::move(data);
        into.length = static_cast<unsigned long>(into.bytes.size());
        b.buffer_type = type;
        // An empty value still needs an address.
        b.buffer = const_cast<char *>(into.bytes.constData());
        b.buffer_length = into.length;
    };
    // Text goes as the statement's text would carry it: in the session's character set.
    auto text = [&](const QByteArray &utf8) {
        bytes(MYSQL_TYPE_STRING, charset.encode(QString::fromUtf8(utf8)));
    };
    auto real = [&](double v) {
        into.number.real = v;
        b.buffer_type = MYSQL_TYPE_DOUBLE;
        b.buffer = &into.number.real;
    };
    // A double's text: its bits; anything else ("nan", "inf") is judged by the server as the
    // literal's quoted text is.
    auto floating = [&](const QByteArray &t) {
        double v = 0;
        if (ReadFiniteDouble(Unsigned(t), v))
            real(v);
        else if (const std::optional<double> zero =
                     IsPlainNumber(t) ? PastDoubleRange(t) : std::nullopt)
            real(*zero);
        else
            text(t);
    };
    // A number as SQL reads the literal: an integer while 64 bits hold it, a decimal with a
    // point or more digits, a double with an exponent.
    auto number = [&](const QByteArray &t) {
        const QByteArrayView digits = Unsigned(t);
        if (digits.contains('e') || digits.contains('E'))
            return floating(t);
        if (!digits.contains('.')) {
            const char *end = digits.data() + digits.size();
            long long s = 0;
            unsigned long long u = 0;
            const auto whole = [end](std::from_chars_result r) {
                return r.ptr == end && r.ec == std::errc();
            };
            b.buffer_type = MYSQL_TYPE_LONGLONG;
            b.buffer = &into.number.integer;
            if (whole(std::from_chars(digits.data(), end, s))) {
                into.number.integer = s;
                return;
            }
            if (!digits.startsWith('-') && whole(std::from_chars(digits.data(), end, u))) {
                into.number.integer = static_cast<long long>(u);
                b.is_unsigned = 1;
                return;
            }
        }
        bytes(MYSQL_TYPE_NEWDECIMAL, digits.toByteArray());
    };

    const QByteArray &v = value.value;
    if (IsExactNumberFieldType(value.type)) {
        if (IsPlainNumber(v))
            number(v);
        else
            text(v);
        return;
    }
    switch (value.type) {
    case ftFloat:
        if (value.single) {
            // The single the text reads as, rounded once; past its range the double.
            float single = 0;
            if (ReadFiniteSingle(Unsigned(v), single)) {
                into.number.single = single;
                b.buffer_type = MYSQL_TYPE_FLOAT;
                b.buffer = &into.number.single;
                return;
            }
        }
        floating(v);
        return;
    case ftBoolean: {
        const QByteArray t = v.trimmed().toLower();
        into.number.integer =
            t == "1" || t == "t" || t == "true" || t == "y" || t == "yes" || t == "on";
        b.buffer_type = MYSQL_TYPE_LONGLONG;
        b.buffer = &into.number.integer;
        return;
    }
    case ftBytes:
    case ftVarBytes:
    case ftBlob:
        bytes(MYSQL_TYPE_BLOB, v);
        return;
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
        text(DateTimeWithSpace(v));
        return;
    default:
        text(v);
        return;
    }
}

} // namespace Access
