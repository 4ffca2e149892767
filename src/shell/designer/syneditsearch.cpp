/*
 * Turns a pattern and its options into one compiled expression, then walks its matches over the
 * text to pick a range or collect them all. Nothing is kept between calls: each search compiles
 * the pattern again, so an invalid one throws before any text is looked at. Empty matches are
 * skipped throughout, so x* never yields a zero-length range.
 */
#include "shell/designer/syneditsearch.h"

#include "platform/exception.h"
#include "resources/uistrings.h"

QRegularExpression MakeSearchExpression(const QString &Pattern, const TSearchOptions &Options)
{
    // Escaping comes before the word marks are added, otherwise the marks would be escaped too and
    // searched for as text.
    QString expression = Options.RegularExpression ? Pattern : QRegularExpression::escape(Pattern);
    // Grouped, so that the word marks hold for every alternative.
    if (Options.WholeWord)
        expression = QStringLiteral("\\b(?:%1)\\b").arg(expression);
    // Multiline lets ^ and $ match at each line, not just at the ends of the text. The Unicode
    // option makes \w and \b treat accented and other non-ASCII letters as word characters.
    QRegularExpression::PatternOptions options =
        QRegularExpression::MultilineOption | QRegularExpression::UseUnicodePropertiesOption;
    if (!Options.CaseSensitive)
        options |= QRegularExpression::CaseInsensitiveOption;
    QRegularExpression result(expression, options);
    if (!result.isValid())
        throw Exception(UIStrings::InvalidRegularExpression(Pattern, result.errorString()));
    return result;
}

namespace
{
std::optional<TTextMatch> SearchForward(const QString &Text, int Start,
                                        const QRegularExpression &Expression)
{
    // Passing Start as an offset, not cutting the text, keeps the characters before it visible to
    // \b and lookbehind.
    auto it = Expression.globalMatch(Text, Start);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedLength() > 0)
            return TTextMatch{int(m.capturedStart()), int(m.capturedLength())};
    }
    return std::nullopt;
}

// The matches a forward search from the text's start meets; the one nearest before Start
// wins. A match running over Start counts with what it matches of the text before Start.
std::optional<TTextMatch> SearchBackward(const QString &Text, int Start,
                                         const QRegularExpression &Expression)
{
    std::optional<TTextMatch> last;
    auto it = Expression.globalMatch(Text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const int start = int(m.capturedStart());
        const int end = int(m.capturedEnd());
        // Matches come in ascending order, so none after this one can lie before Start.
        if (start >= Start)
            break;
        if (end == start)
            continue;
        if (end <= Start) {
            last = TTextMatch{start, end - start};
            continue;
        }
        // Only a match crossing Start gets here. It is retried at the same position on the
        // shortened text: for a+ in "aaaa" with Start 3, the match 0 to 4 becomes 0 to 3. For the
        // literal aa, the match at 2 no longer fits, and the earlier one at 0 stays the result.
        const QRegularExpressionMatch cut =
            Expression.match(Text.left(Start), start, QRegularExpression::NormalMatch,
                             QRegularExpression::AnchorAtOffsetMatchOption);
        if (cut.hasMatch() && cut.capturedLength() > 0)
            last = TTextMatch{start, int(cut.capturedLength())};
        break;
    }
    return last;
}
} // namespace

std::optional<TTextMatch> SearchText(const QString &Text, int Start, const QString &Pattern,
                                     const TSearchOptions &Options)
{
    const QRegularExpression expression = MakeSearchExpression(Pattern, Options);
    Start = qBound(0, Start, int(Text.size()));
    return Options.Backward ? SearchBackward(Text, Start, expression)
                            : SearchForward(Text, Start, expression);
}

// Matches don't overlap: aa in "aaaa" gives starts 0 and 2. Positions refer to the text as passed,
// so a replacement of another length shifts the later ones.
QList<TTextMatch> SearchAll(const QString &Text, const QString &Pattern,
                            const TSearchOptions &Options)
{
    QList<TTextMatch> matches;
    auto it = MakeSearchExpression(Pattern, Options).globalMatch(Text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedLength() > 0)
            matches.append(TTextMatch{int(m.capturedStart()), int(m.capturedLength())});
    }
    return matches;
}
