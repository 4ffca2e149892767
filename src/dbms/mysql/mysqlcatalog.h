#pragma once

// What the MySQL loaders share: catalogue look-ups by name and their error reports.

#include <QString>
#include <exception>

// "Column='Value'" where the server compares names exactly, else
// "lower(Column)=lower('Value')"; the value escaped.
QString MySQLNameEquals(const QString &Column, const QString &Value, bool CaseSensitive);

// The loaders report through the shared thread-safe path.
#include "core/helpers.h"
inline void ShowMySQLLoadError(const std::exception &E) { ShowLoadError(E); }
