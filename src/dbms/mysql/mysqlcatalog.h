#pragma once

// What the MySQL loaders share: catalogue look-ups by name and their error reports.

#include <QString>
#include <exception>

// "Column='Value'" where the server compares names exactly, else
// "lower(Column)=lower('Value')"; the value escaped.
QString MySQLNameEquals(const QString &Column, const QString &Value, bool CaseSensitive);

// Shows a loader's error: at once on the main thread; from a worker (object copies) on the main
// thread while the worker waits.
void ShowMySQLLoadError(const std::exception &E);
