/*
 * Splits Firebird SQL into tokens and answers questions about a statement from them, so that words
 * inside comments, quoted names or literals are not taken for keywords. Tokens hold only offsets
 * into the scanned text, so the helpers need that same text, unchanged, to read them. The dialect
 * passed in decides whether double quotes enclose text or a name. Separate from the scanner, two
 * functions prepare values for SQL: one quotes text, the other shortens the fraction of a time.
 */
#include "platform/access/firebird/firebirdsqltext.h"

#include "platform/access/quoting.h"
#include "platform/access/textliteral.h"

#include <algorithm>

namespace Access
{

namespace
{
bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// An opening character without a paired bracket closes itself, as in q'!text!'.
QChar closingOf(QChar open)
{
    switch (open.unicode()) {
    case '(':
        return QLatin1Char(')');
    case '[':
        return QLatin1Char(']');
    case '{':
        return QLatin1Char('}');
    case '<':
        return QLatin1Char('>');
    default:
        return open;
    }
}

// End of a text quoted with `quote` starting at `i` (the opening quote), doubled quotes inside.
qsizetype quotedEnd(QStringView sql, qsizetype i, QChar quote)
{
    const qsizetype n = sql.size();
    ++i;
    while (i < n) {
        if (sql[i] == quote) {
            if (i + 1 < n && sql[i + 1] == quote) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return n;
}

// Quoted names and literals never match, because their kind is not Word.
bool wordIs(QStringView sql, const FirebirdToken &t, const char *word)
{
    return t.kind == FirebirdToken::Word &&
           sql.mid(t.start, t.end - t.start).compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool onlyTrailingSemicolons(const QList<FirebirdToken> &tokens, qsizetype from, QStringView sql)
{
    for (qsizetype i = from; i < tokens.size(); ++i)
        if (!(tokens[i].kind == FirebirdToken::Symbol && sql[tokens[i].start] == QLatin1Char(';')))
            return false;
    return true;
}
} // namespace

// Whitespace and comments yield no token. An unterminated literal, quoted name or block comment
// runs to the end of the text instead of failing, and each token is at least one character long,
// so the loop always advances.
QList<FirebirdToken> FirebirdTokens(QStringView sql, int dialect)
{
    QList<FirebirdToken> tokens;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            while (i < n && sql[i] != QLatin1Char('\n'))
                ++i;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const qsizetype close = sql.indexOf(QLatin1String("*/"), i + 2);
            i = close < 0 ? n : close + 2;
            continue;
        }
        FirebirdToken t{FirebirdToken::Symbol, i, i + 1};
        // The x and q prefixes are tested before plain words: both are name characters, and would
        // otherwise become a Word with a separate Text after it.
        const bool textFollows = i + 1 < n && sql[i + 1] == QLatin1Char('\'');
        if (c == QLatin1Char('\'') || (c == QLatin1Char('"') && dialect < 3)) {
            t.kind = FirebirdToken::Text;
            t.end = quotedEnd(sql, i, c);
        } else if (c == QLatin1Char('"')) {
            t.kind = FirebirdToken::QuotedName;
            t.end = quotedEnd(sql, i, c);
        } else if ((c == QLatin1Char('x') || c == QLatin1Char('X')) && textFollows) {
            t.kind = FirebirdToken::HexText;
            t.end = quotedEnd(sql, i + 1, QLatin1Char('\''));
        } else if ((c == QLatin1Char('q') || c == QLatin1Char('Q')) && textFollows && i + 2 < n) {
            // q'<open> ... <close>'
            t.kind = FirebirdToken::AltText;
            const QChar close = closingOf(sql[i + 2]);
            qsizetype j = i + 3;
            // Only the closing character directly followed by a quote ends the literal: q'(it's)'
            // runs through the inner quote and stops after )'.
            while (j + 1 < n && !(sql[j] == close && sql[j + 1] == QLatin1Char('\'')))
                ++j;
            t.end = j + 1 < n ? j + 2 : n;
        } else if (isNameChar(c)) {
            t.kind = FirebirdToken::Word;
            qsizetype j = i + 1;
            while (j < n && isNameChar(sql[j]))
                ++j;
            t.end = j;
        }
        if (t.isText() && !tokens.isEmpty()) {
            const FirebirdToken &prev = tokens.constLast();
            // A word such as _UTF8 right before a literal marks it as introduced; the word stays a
            // token of its own.
            t.introduced = prev.kind == FirebirdToken::Word && sql[prev.start] == QLatin1Char('_');
        }
        tokens << t;
        i = t.end;
    }
    return tokens;
}

// Text loses its quotes and has doubled ones made single, hex text gives its digits undecoded, and
// the other kinds come back as written.
QString FirebirdTokenText(QStringView sql, const FirebirdToken &token)
{
    const QStringView whole = sql.mid(token.start, token.end - token.start);
    switch (token.kind) {
    case FirebirdToken::Text: {
        const QChar quote = whole.front();
        QStringView inner = whole.mid(1);
        if (inner.endsWith(quote))
            inner.chop(1);
        QString out = inner.toString();
        out.replace(QString(2, quote), QString(quote));
        return out;
    }
    case FirebirdToken::HexText: {
        QStringView inner = whole.mid(2);
        if (inner.endsWith(QLatin1Char('\'')))
            inner.chop(1);
        return inner.toString();
    }
    case FirebirdToken::AltText:
        // Three characters go in front and two behind: q'(it's)' has 9, so 4 are kept from offset
        // 3. Fewer than 5 cannot hold both delimiters.
        return whole.size() >= 5 ? whole.mid(3, whole.size() - 5).toString() : QString();
    default:
        return whole.toString();
    }
}

bool FirebirdIsDropDatabase(QStringView sql, int dialect)
{
    const QList<FirebirdToken> t = FirebirdTokens(sql, dialect);
    // Anything but semicolons after the two words makes this false.
    return t.size() >= 2 && wordIs(sql, t[0], "DROP") && wordIs(sql, t[1], "DATABASE") &&
           onlyTrailingSemicolons(t, 2, sql);
}

bool FirebirdRetains(QStringView sql, int dialect)
{
    const QList<FirebirdToken> t = FirebirdTokens(sql, dialect);
    if (t.isEmpty() || !(wordIs(sql, t[0], "COMMIT") || wordIs(sql, t[0], "ROLLBACK")))
        return false;
    // The word may stand anywhere after the first, as in COMMIT WORK RETAIN.
    for (const FirebirdToken &token : t)
        if (wordIs(sql, token, "RETAIN") || wordIs(sql, token, "RETAINING"))
            return true;
    return false;
}

QString FirebirdRetargetCreateDatabase(const QString &sql, const QString &fileName,
                                       const QString &target, int dialect)
{
    const QList<FirebirdToken> t = FirebirdTokens(sql, dialect);
    if (t.size() < 3 || !wordIs(sql, t[0], "CREATE") ||
        !(wordIs(sql, t[1], "DATABASE") || wordIs(sql, t[1], "SCHEMA")) ||
        t[2].kind != FirebirdToken::Text || t[2].introduced)
        return sql;
    // The statement is rewritten only if its literal, once unquoted, is exactly the expected file
    // name.
    if (FirebirdTokenText(sql, t[2]) != fileName)
        return sql;
    QString out = sql;
    // The offsets still fit because `out` is an unmodified copy until here; all text around the
    // literal is kept.
    out.replace(t[2].start, t[2].end - t[2].start, FirebirdQuoteText(target));
    return out;
}

QString FirebirdQuoteText(const QString &text)
{
    // A NUL would end the statement text the server reads.
    if (text.contains(QChar(0)))
        return QString::fromUtf8(
            SplitTextLiteral(text.toUtf8(), "ASCII_CHAR(", " || ", SplitCharacters::Nul));
    return QuoteWith(text, QLatin1Char('\''));
}

QByteArray FirebirdTimeText(const QByteArray &value)
{
    const qsizetype colon = value.indexOf(':');
    // Searching from the first colon passes over points in a date before the time; a value without
    // a colon is returned unchanged.
    const qsizetype point = colon < 0 ? -1 : value.indexOf('.', colon);
    if (point < 0)
        return value;
    qsizetype end = point + 1;
    while (end < value.size() && value[end] >= '0' && value[end] <= '9')
        ++end;
    // Extra digits are cut, not rounded, and what follows them is kept: 12:34:56.123456 becomes
    // 12:34:56.1234.
    const qsizetype digits = std::min<qsizetype>(end - point - 1, 4);
    return value.first(point + 1 + digits) + value.sliced(end);
}

} // namespace Access
