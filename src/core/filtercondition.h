#pragma once

#include <QString>

// A condition the user typed (a page's filter), in brackets, the closing one on a line of its
// own: a line comment at its end ends there, and an unclosed comment is the server's error to
// tell, never a statement cut short.
inline QString BracketedCondition(const QString &Condition)
{
    return u'(' + Condition + QStringLiteral("\n)");
}
