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
QString ToLFLineBreaks(const QString &Text);
QString ToCRLFLineBreaks(const QString &Text);
