/*
 * Picks names, lists and parentheses out of SQL text by direct scanning, without a full grammar.
 * SkipQuoted is the common base: the list splitter and the parenthesis matcher step over quoted
 * text and comments with it, so a comma or parenthesis in there does not count. SQLiteLeadingName
 * cuts one name and has it unquoted, and SkipSQLiteQualifiedName repeats that over dotted parts.
 * Positions are indexes into the text the caller passed, and no call depends on an earlier one.
 */
#include "dbms/sqlite/sqliteparse.h"

#include "core/sqltext.h"
#include "dbms/sqlite/sqlitestatements.h"

#include <QRegularExpression>

namespace
{

QString Doubled(const QString &Name, QChar Quote)
{
    // The quote is doubled first and the result escaped after, so the name's own pattern
    // characters count as plain text.
    QString text = Name;
    text.replace(Quote, QString(2, Quote));
    return QRegularExpression::escape(text);
}

// Skips the quoted text or comment that starts at I; I ends on its last character.
bool SkipQuoted(const QString &Text, int &I)
{
    const QChar c = Text[I];
    const int n = int(Text.size());
    QChar closing;
    if (c == u'\'' || c == u'"' || c == u'`')
        closing = c;
    else if (c == u'[')
        closing = u']';
    if (!closing.isNull()) {
        for (++I; I < n; ++I) {
            if (Text[I] != closing)
                continue;
            // A doubled quote stands for one inside the text.
            if (closing != u']' && I + 1 < n && Text[I + 1] == closing) {
                ++I;
                continue;
            }
            return true;
        }
        return true;
    }
    if (c == u'-' && I + 1 < n && Text[I + 1] == u'-') {
        while (I < n && Text[I] != u'\n')
            ++I;
        return true;
    }
    if (c == u'/' && I + 1 < n && Text[I + 1] == u'*') {
        const int end = int(Text.indexOf(QStringLiteral("*/"), I + 2));
        // Ends on the slash of the closing mark, so the caller's own increment steps behind the
        // comment.
        I = end < 0 ? n : end + 1;
        return true;
    }
    return false;
}

} // namespace

QString SQLiteNamePattern(const QString &Name)
{
    static const QString qualifier = QStringLiteral(
        "(?:(?:\"(?:[^\"]|\"\")*\"|\\[[^\\]]*\\]|`(?:[^`]|``)*`|[\\w$]+)\\s*\\.\\s*)?");
    // Only the bare form needs the lookahead at the end: it keeps the name t from matching the
    // start of t1.
    return qualifier + QStringLiteral("(?:\"") + Doubled(Name, u'"') + QStringLiteral("\"|\\[") +
           QRegularExpression::escape(Name) + QStringLiteral("\\]|`") + Doubled(Name, u'`') +
           QStringLiteral("`|'") + Doubled(Name, u'\'') + QStringLiteral("'|") +
           QRegularExpression::escape(Name) + QStringLiteral("(?![\\w$]))");
}

QString SQLiteUnquoteName(const QString &Name)
{
    const QString text = Name.trimmed();
    if (text.size() < 2)
        return text;
    const QChar first = text.front();
    const QChar last = text.back();
    if (first == u'[' && last == u']')
        return text.mid(1, text.size() - 2);
    if ((first == u'"' || first == u'`' || first == u'\'') && last == first) {
        QString inner = text.mid(1, text.size() - 2);
        // "a""b" gives a"b. Square brackets have no doubled form, so their branch returns the
        // inside unchanged.
        inner.replace(QString(2, first), QString(first));
        return inner;
    }
    return text;
}

QStringList SplitSQLiteList(const QString &Text)
{
    QStringList items;
    int depth = 0;
    int start = 0;
    const int n = int(Text.size());
    for (int i = 0; i < n; ++i) {
        if (SkipQuoted(Text, i))
            continue;
        const QChar c = Text[i];
        if (c == u'(')
            ++depth;
        else if (c == u')')
            --depth;
        else if (c == u',' && depth == 0) {
            items << Text.mid(start, i - start).trimmed();
            start = i + 1;
        }
    }
    // The piece behind the last comma is added even when empty: "a," gives two items and an empty
    // text gives one.
    items << Text.mid(start).trimmed();
    return items;
}

int MatchingSQLiteParenthesis(const QString &Text, int Open)
{
    // For "(a(b)c)" with Open at 0 the depth goes 1, 2, 1, 0 and the result is 6.
    int depth = 0;
    const int n = int(Text.size());
    for (int i = Open; i < n; ++i) {
        if (SkipQuoted(Text, i))
            continue;
        if (Text[i] == u'(')
            ++depth;
        else if (Text[i] == u')' && --depth == 0)
            return i;
    }
    return -1;
}

QString SQLiteLeadingName(const QString &Text, int *End)
{
    int i = 0;
    const int n = int(Text.size());
    while (i < n && Text[i].isSpace())
        ++i;
    const int start = i;
    if (i < n && QStringLiteral("\"'`[").contains(Text[i])) {
        SkipQuoted(Text, i);
        // Steps behind the closing quote. After an unclosed quote the position is one more than
        // the text's size, so callers must compare with < or >=, not with ==.
        ++i;
    } else {
        while (i < n && !Text[i].isSpace() && Text[i] != u'(' && Text[i] != u',' && Text[i] != u')')
            ++i;
    }
    if (End)
        *End = i;
    return SQLiteUnquoteName(Text.mid(start, i - start));
}

int SkipSQLiteQualifiedName(const QString &Text, int Pos)
{
    // For "main"."t" ( the first round stops at the dot, the second at the parenthesis, and the
    // result is 11.
    for (;;) {
        int end = 0;
        SQLiteLeadingName(Text.mid(Pos), &end);
        Pos += end;
        while (Pos < Text.size() && Text[Pos].isSpace())
            ++Pos;
        if (Pos < Text.size() && Text[Pos] == u'.') {
            ++Pos;
            continue;
        }
        return Pos;
    }
}

QString SQLiteCatalogTable(const QString &Database, int Version)
{
    if (Version < SQLiteSchemaAliasVersion &&
        Database.compare(QLatin1String("temp"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("sqlite_temp_master");
    return QStringLiteral("sqlite_master");
}

QString SQLiteQualifiedCatalog(const QString &Database, int Version)
{
    return QuoteQualifiedName({Database, SQLiteCatalogTable(Database, Version)},
                              DatabaseKind::SQLite);
}
