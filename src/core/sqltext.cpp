/*
 * Builds the text of SQL values and names for each server kind and takes such text apart again.
 * Values and names follow separate rules: EscapeSQLString returns only the inside of a literal and
 * its caller adds the quotes, while QuoteName adds them itself. The qualified-name and account
 * functions are built on these two. All functions work on their arguments alone and keep no state.
 */
#include "core/sqltext.h"

#include "core/helpers.h"
#include "platform/access/quoting.h"

namespace
{
// True for PostgreSQL (2) up to SQLite (7). MySQL and any kind outside the range take the branch
// with backslash escapes.
bool DoublesQuote(TDatabaseKind Kind)
{
    return Kind >= 2 && Kind <= 7;
}
} // namespace

QString EscapeSQLString(const QString &Value, TDatabaseKind Kind, QChar Quote)
{
    QString result;
    result.reserve(Value.size() + 8);
    if (DoublesQuote(Kind)) {
        // Only the quote is special here, so a backslash passes through unchanged: O'Brien becomes
        // O''Brien.
        for (QChar c : Value) {
            result += c;
            if (c == Quote)
                result += c;
        }
        return result;
    }
    // Quotes are doubled, not put behind a backslash: a session with NO_BACKSLASH_ESCAPES
    // would end the string at "\'" and run the rest of the value as SQL.
    for (QChar c : Value) {
        if (const char *escape = Access::MySQLBackslashEscape(c.unicode()))
            result += QLatin1String(escape);
        else if (c == Quote) {
            result += c;
            result += c;
        } else
            result += c;
    }
    return result;
}

QString UnescapeSQLString(const QString &Value, TDatabaseKind Kind, QChar Quote)
{
    QString result;
    result.reserve(Value.size());
    const int n = Value.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = Value[i];
        if (DoublesQuote(Kind)) {
            // Steps onto the second quote of a pair, so the pair is added once below. A single
            // quote without a partner is kept.
            if (c == Quote && i + 1 < n && Value[i + 1] == Quote)
                ++i;
        } else if (c == u'\\' && i + 1 < n && (Value[i + 1] == u'0' || Value[i + 1] == u'r')) {
            // Must come before the next branch, which copies the character after the backslash as
            // it is and would give the letter r for a carriage return. Pairs are used up from the
            // left: in \\0 the two backslashes give one, and the 0 stays a digit.
            ++i;
            result += Value[i] == u'0' ? QChar(u'\0') : QChar(u'\r');
            continue;
        } else if ((c == u'\\' && i + 1 < n && (Value[i + 1] == u'\\' || Value[i + 1] == Quote)) ||
                   (c == Quote && i + 1 < n && Value[i + 1] == Quote)) {
            ++i;
            result += Value[i];
            continue;
        }
        result += c;
    }
    return result;
}

QString QuoteName(const QString &Name, TDatabaseKind Kind)
{
    const QChar q = Kind == DatabaseKind::MySQL ? u'`' : u'"';
    QString result;
    result.reserve(Name.size() + 2);
    result += q;
    // A quote character inside the name is doubled so that it cannot end the name: a"b becomes
    // "a""b" outside MySQL.
    for (QChar c : Name) {
        result += c;
        if (c == q)
            result += c;
    }
    result += q;
    return result;
}

QString QuoteQualifiedName(const QStringList &Parts, TDatabaseKind Kind)
{
    QString result;
    for (const QString &part : Parts) {
        // An empty part leaves no stray dot, so an empty container and table t give just the
        // quoted t.
        if (part.isEmpty())
            continue;
        if (!result.isEmpty())
            result += u'.';
        // The star stays bare, because quoted it would name a column called *.
        result += part == QLatin1String("*") ? part : QuoteName(part, Kind);
    }
    return result;
}

void SplitUserHost(const QString &Account, QString &User, QString &Host)
{
    const QString account = TrimCtl(Account);
    // The last @ divides the account, as a user name may hold one itself: a@b@host gives user a@b
    // and host host.
    const qsizetype at = account.lastIndexOf(u'@');
    if (at >= 0) {
        User = TrimCtl(account.left(at));
        Host = TrimCtl(account.mid(at + 1));
    } else {
        User = account;
        Host.clear();
    }
    for (QString *half : {&User, &Host}) {
        // The size check keeps a lone quote from counting as both the opening and the closing one.
        if (half->size() > 1 && half->startsWith(u'\'') && half->endsWith(u'\''))
            *half = half->mid(1, half->size() - 2);
    }
}

QString QuoteUserHost(const QString &Account)
{
    QString user, host;
    SplitUserHost(Account, user, host);
    return u'\'' + EscapeSQLString(user, DatabaseKind::MySQL) + QStringLiteral("'@'") +
           EscapeSQLString(host, DatabaseKind::MySQL) + u'\'';
}

QString UnquoteName(const QString &Name)
{
    if (Name.size() < 3)
        return Name;
    const QChar first = Name.front();
    const QChar last = Name.back();
    if ((first == u'"' && last == u'"') || (first == u'[' && last == u']') ||
        (first == u'`' && last == u'`') || (first == u'\'' && last == u'\''))
        return Name.mid(1, Name.size() - 2);
    return Name;
}

QString ToLFLineBreaks(const QString &Text)
{
    QString result = Text;
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return result;
}

QString ToCRLFLineBreaks(const QString &Text)
{
    // Going through LF first keeps a line break that is already CRLF from becoming CR CR LF.
    QString result = ToLFLineBreaks(Text);
    result.replace(u'\n', QStringLiteral("\r\n"));
    return result;
}
