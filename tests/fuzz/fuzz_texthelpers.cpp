// The text helpers of core/helpers and core/sqltext: trimming, splitting, searching, the
// PostgreSQL parameter lists, escaping and quoting. Escaping and quoting must round-trip,
// searches must land inside the text, trims must leave no blank at their end.

#include "core/helpers.h"
#include "core/sqltext.h"
#include "fuzzsupport.h"

#include <fuzzer/FuzzedDataProvider.h>

namespace
{
using Fuzz::show;

bool blank(QChar c)
{
    return c.unicode() <= 32;
}

void trims(const QString &a)
{
    const QString left = TrimLeftCtl(a), right = TrimRightCtl(a), both = TrimCtl(a);
    FUZZ_CHECK(left.isEmpty() || !blank(left.front()), show(a));
    FUZZ_CHECK(right.isEmpty() || !blank(right.back()), show(a));
    FUZZ_CHECK(both.isEmpty() || (!blank(both.front()) && !blank(both.back())), show(a));
    FUZZ_CHECK(a.endsWith(left) && a.startsWith(right) && a.contains(both), show(a));
}

void splits(const QString &delimiter, const QString &text, bool trim)
{
    TStrArray parts;
    SplitText(delimiter, text, parts, trim);
    const qsizetype most = delimiter.isEmpty() ? 1 : text.count(delimiter) + 1;
    FUZZ_CHECK(parts.size() <= most, show(delimiter) + QStringLiteral(" | ") + show(text));

    const int pos = LastPos(delimiter, text);
    if (delimiter.isEmpty()) {
        FUZZ_CHECK(pos == -1, show(text));
    } else if (pos > 0) {
        FUZZ_CHECK(pos - 1 + delimiter.size() <= text.size() &&
                       QStringView(text).mid(pos - 1, delimiter.size()) == delimiter,
                   show(delimiter) + QStringLiteral(" in ") + show(text) + QStringLiteral(" at ") +
                       QString::number(pos));
    } else {
        FUZZ_CHECK(pos == -1, show(text));
    }
}

void lines(const QString &text)
{
    TextToInt(text);
    const QString rest = TrimLeadingBlankLines(text);
    const QString first = rest.section(u'\n', 0, 0);
    FUZZ_CHECK(rest.isEmpty() || !TrimRightCtl(first).isEmpty(), show(text));
    JoinLines(text.split(u'\n'), int(text.size() % 3) - 1);
}

void parameters(const QString &text, const QString &role)
{
    TPostgreSQLParameters params;
    ParsePostgreSQLParameters(text, params, role);
    for (const TPostgreSQLParameter &p : std::as_const(params)) {
        if (p.Name.isEmpty())
            continue;
        FUZZ_CHECK(p.Role == role && !p.Value.isEmpty(), show(text));
        FUZZ_CHECK(p.Name == TrimCtl(p.Name) && p.Value == TrimCtl(p.Value), show(text));
        FUZZ_CHECK(FindPostgreSQLParameter(&params, p.Name, role), show(text));
    }
}

void escapes(const QString &value)
{
    for (TDatabaseKind kind = 0; kind <= 9; ++kind) {
        for (const QChar quote : {QChar(u'\''), QChar(u'"')}) {
            const QString escaped = EscapeSQLString(value, kind, quote);
            FUZZ_CHECK(UnescapeSQLString(escaped, kind, quote) == value,
                       QString::number(kind) + QStringLiteral(": ") + show(value));
        }
        const QString quoted = QuoteName(value, kind);
        const QChar q = quoted.front();
        FUZZ_CHECK(quoted.size() >= 2 && quoted.back() == q, show(value));
        QString inner = quoted.mid(1, quoted.size() - 2);
        inner.replace(QString(2, q), QString(q));
        FUZZ_CHECK(inner == value, QString::number(kind) + QStringLiteral(": ") + show(value));
        if (!value.isEmpty() && !value.contains(q))
            FUZZ_CHECK(UnquoteName(quoted) == value, show(value));
    }
    QuoteQualifiedName(value.split(u'.'), DatabaseKind::PostgreSQL);
    QString user, host;
    SplitUserHost(value, user, host);
    QuoteUserHost(value);

    const QString lf = ToLFLineBreaks(value);
    FUZZ_CHECK(ToLFLineBreaks(ToCRLFLineBreaks(value)) == lf, show(value));
    const QString crlf = ToCRLFLineBreaks(value);
    for (qsizetype i = 0; i < crlf.size(); ++i)
        FUZZ_CHECK(crlf[i] != u'\n' || (i > 0 && crlf[i - 1] == u'\r'), show(value));
}

void accounts(const QString &user, const QString &host)
{
    auto plain = [](const QString &s) {
        return !s.isEmpty() && !blank(s.front()) && !blank(s.back()) && !s.contains(u'@') &&
               !s.contains(u'\'') && !s.contains(u'\\');
    };
    if (!plain(user) || !plain(host))
        return;
    QString u, h;
    SplitUserHost(user + u'@' + host, u, h);
    FUZZ_CHECK(u == user && h == host, show(user) + u'@' + show(host));
    // Each half is a MySQL string literal: NUL and CR as \0 and \r, which the server's own
    // client needs, and nothing else changed.
    const QString quoted = QuoteUserHost(user + u'@' + host);
    const QString shown = show(user) + u'@' + show(host) + QStringLiteral(" -> ") + show(quoted);
    const qsizetype middle = quoted.indexOf(QStringLiteral("'@'"));
    FUZZ_CHECK(quoted.size() >= 5 && quoted.front() == u'\'' && quoted.back() == u'\'' &&
                   middle > 0 && quoted.indexOf(QStringLiteral("'@'"), middle + 1) < 0,
               shown);
    if (middle <= 0)
        return;
    const QString quotedUser = quoted.mid(1, middle - 1);
    const QString quotedHost = quoted.mid(middle + 3, quoted.size() - middle - 4);
    FUZZ_CHECK(!quoted.contains(QChar(u'\0')) && !quoted.contains(u'\r'), shown);
    FUZZ_CHECK(UnescapeSQLString(quotedUser, DatabaseKind::MySQL, u'\'') == user &&
                   UnescapeSQLString(quotedHost, DatabaseKind::MySQL, u'\'') == host,
               shown);
    if (!user.contains(u'\0') && !user.contains(u'\r') && !host.contains(u'\0') &&
        !host.contains(u'\r'))
        FUZZ_CHECK(quotedUser == user && quotedHost == host, shown);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::begin(data, size);
    if (size > 8192)
        return 0;
    FuzzedDataProvider in(data, size);
    const bool trim = in.ConsumeBool();
    const QString a = Fuzz::text(in.ConsumeRandomLengthString(16));
    const QString b = Fuzz::text(in.ConsumeRandomLengthString(512));
    const QString c = Fuzz::text(in.ConsumeRemainingBytesAsString());
    trims(b);
    splits(a, b, trim);
    lines(b);
    parameters(b, a);
    escapes(b);
    accounts(a, c);
    splits(b, c, !trim);
    return 0;
}
