#pragma once

// PostgreSQL's binary COPY of an import's rows. The rows are written as COPY text first
// (TImportStatements::AppendCopyValue); each field is then given in its column type's binary
// form, made as the type's input function reads the text, and only where the text plainly is
// such a value (a decimal number, an ISO date, "t" or "f", bytea's hexadecimal form...): both
// forms carry the same value, and a batch holding any other text goes as text, where the
// server judges it as before.

#include <QByteArray>
#include <QByteArrayView>
#include <vector>

class TImportBinaryCopy
{
public:
    // Each column's type OID.
    explicit TImportBinaryCopy(const std::vector<quint32> &Types);
    // Every column's type has a binary form here.
    bool Usable() const { return m_usable; }
    // What starts and ends the data of one COPY.
    static QByteArray Header();
    static QByteArray Trailer();
    // Appends the rows of Lines (COPY text lines, each ended by a line feed; Ends: where each
    // ends) to Out. False, with Out as it was, when a value's text is not one written here.
    bool Append(QByteArrayView Lines, const std::vector<qsizetype> &Ends, QByteArray &Out) const;
    // One row: its line without the line feed.
    bool AppendRow(QByteArrayView Line, QByteArray &Out) const;

private:
    enum class Kind : quint8 {
        None,
        Boolean,
        Int2,
        Int4,
        Int8,
        Float4,
        Float8,
        Numeric,
        Text,
        Jsonb,
        Bytea,
        Date,
        Time,
        Timestamp,
    };
    static Kind KindOf(quint32 Type);
    static bool AppendField(Kind K, QByteArrayView Text, QByteArray &Out);

    std::vector<Kind> m_kinds;
    bool m_usable = false;
};
