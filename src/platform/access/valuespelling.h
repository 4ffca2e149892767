#pragma once

// Values as a kind's server spells them where that differs from the canonical cell form: the
// text its users type (PostgreSQL's bytea forms) and what its own client shows ("NaN",
// "Infinity", "\x4142"). The rules are the drivers': they read no session state, so they are
// asked from any thread without the session's lock.

#include "platform/access/driver.h"

namespace Access
{

class ValueSpelling
{
public:
    virtual ~ValueSpelling() = default;
    // The column takes typed text by the server's own rules, also where the generic ones take
    // none (a PostgreSQL bytea).
    virtual bool readsTypedText(const ColumnInfo &) const { return false; }
    // Text typed for such a column as the cell the server reads it as; false with the reason
    // in Refusal for text the column cannot take.
    virtual bool readTypedText(const ColumnInfo &, const QString &, QByteArray &,
                               QString &Refusal) const;
    // A cell as the server's own client shows it; null where the canonical form is that.
    virtual QString spelledValue(const ColumnInfo &, QByteArrayView) const { return {}; }
};

// The spelling of the driver for Protocol ("postgresql", "sqlite", and their scripted
// stand-ins); one with no rules of its own for the other kinds.
const ValueSpelling &SpellingOf(const QString &Protocol);

// A kind's driver gives its rules for its protocol name once, while the library loads.
struct SpellingRegistration {
    SpellingRegistration(const QString &Protocol, const ValueSpelling &Spelling);
};

} // namespace Access
