#pragma once

#include "core/sharedtypes.h"

// The only place where values and names are made safe for SQL built as text.
QString EscapeSQLString(const QString &Value, TDatabaseKind Kind, QChar Quote = u'\'');
QString UnescapeSQLString(const QString &Value, TDatabaseKind Kind, QChar Quote = u'\'');
QString QuoteName(const QString &Name, TDatabaseKind Kind);
QString QuoteQualifiedName(const QStringList &Parts, TDatabaseKind Kind);
QString QuoteUserHost(const QString &Account);
void SplitUserHost(const QString &Account, QString &User, QString &Host);
QString UnquoteName(const QString &Name);
// A condition the user typed, in brackets, the closing one on a line of its own: a line
// comment at its end ends there, and an unclosed comment is the server's error to tell.
QString BracketedCondition(const QString &Condition);
QString ToLFLineBreaks(const QString &Text);
QString ToCRLFLineBreaks(const QString &Text);
