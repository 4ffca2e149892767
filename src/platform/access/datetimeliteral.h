#pragma once

// The text of a date or time value for a server's literal. Values keep the text the user typed
// (SQLite stores it as it stands); servers that refuse the ISO 'T' between date and time
// (Firebird, Oracle's TIMESTAMP literal) get a space there instead.

#include "platform/dataset/fieldvalue.h"

namespace Access
{

inline QByteArray DateTimeWithSpace(const QByteArray &value)
{
    if (value.size() <= 10 || value[10] != 'T')
        return value;
    QByteArray text = value;
    text[10] = ' ';
    bool ok = false;
    FieldValue::DecodeDateTime(text, &ok);
    return ok ? text : value;
}

} // namespace Access
