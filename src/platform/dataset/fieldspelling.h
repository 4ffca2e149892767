#pragma once

// A field's values as the server kind of its rows spells them, asked of the kind's driver
// (Access::SpellingOf): typed text the kind reads by its own rules, and cells shown and edited
// as its own client shows them. Rows of no server (an in-memory dataset) have no spellings.

#include "platform/dataset/field.h"

namespace FieldSpelling
{

// Typed text reaches the field: any but binary kinds, and binary ones whose server kind reads
// typed text (a PostgreSQL bytea).
bool TakesTypedText(const TField &Field);
// The server kind reads text typed for the field by its own rules: the cell in Value, or false
// with the reason in Refusal. Own is false where the kind has no rule for the field (the
// generic rules hold).
bool ReadTypedText(const TField &Field, const QString &Text, QByteArray &Value, QString &Refusal,
                   bool &Own);
// The cell as the server's own client shows it ("NaN", "Infinity", "\x4142"); null where the
// kind has no spelling of its own for it. A value kept as text or bytes (SQLite's classes) has
// none.
QString SpelledText(const TField &Field, const TCell &Cell);
// The text the cell is edited as: its spelling, else TextOf.
QString EditText(const TField &Field, const TCell &Cell);

} // namespace FieldSpelling
