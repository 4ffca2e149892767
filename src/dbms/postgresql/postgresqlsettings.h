#pragma once

// Role and routine settings as SET and RESET write them.

#include <QString>

// The name, refused with an error unless it is a setting name (dotted parts of letters,
// digits, "_" and "$"), so a typed name never reaches past it.
QString PostgreSQLSettingNameSQL(const QString &Name);
// The value as literals: one for a plain setting, one per element for a list setting such as
// search_path (the catalogue keeps those as their elements joined by ", ").
QString PostgreSQLSettingValueSQL(const QString &Name, const QString &Value);
