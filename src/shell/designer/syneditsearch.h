#pragma once

// The find engine of the SQL editor frames: one pattern, searched forward or backward in a
// text, literally or as a regular expression.

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <optional>

struct TSearchOptions {
    bool CaseSensitive = false;
    bool WholeWord = false;
    bool RegularExpression = false;
    bool Backward = false;
};

// A found range, in character (UTF-16) indexes of the searched text.
struct TTextMatch {
    int Start = 0;
    int Length = 0;
    bool operator==(const TTextMatch &) const = default;
};

// The expression searched for: the pattern taken literally unless it is a regular
// expression, whole words only with WholeWord. Raises Exception for an invalid expression.
QRegularExpression MakeSearchExpression(const QString &Pattern, const TSearchOptions &Options);

// Forward: the first match starting at or after Start. Backward: the last match lying before
// Start, with the same expression and the same matches a forward search meets. Empty matches
// are never found. Raises Exception for an invalid expression.
std::optional<TTextMatch> SearchText(const QString &Text, int Start, const QString &Pattern,
                                     const TSearchOptions &Options);

// Every match a forward search from the start meets, one after the other (Backward is
// ignored). Raises Exception for an invalid expression.
QList<TTextMatch> SearchAll(const QString &Text, const QString &Pattern,
                            const TSearchOptions &Options);
