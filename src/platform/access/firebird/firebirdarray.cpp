/*
 * Converts Firebird array values between a flat row-major list of elements and nested brace text,
 * and works out the slice descriptions and sizes such values need. Writing recurses one dimension
 * per level, while one running index walks the flat list. Reading is a recursive descent over the
 * text with a single cursor, checking each level's element count against the column's bounds and
 * throwing EDatabaseError at the first mismatch. Both directions take their shape from the same
 * bounds, so text written for a column reads back against it.
 */
#include "platform/access/firebird/firebirdarray.h"

#include "platform/access/driver.h"

#include <QStringList>

namespace Access
{

namespace
{

// Both bounds are inclusive, so [0:1] holds 2 elements. The cast makes the subtraction run in
// qsizetype.
qsizetype Extent(const ISC_ARRAY_BOUND &bound)
{
    return qsizetype(bound.array_bound_upper) - bound.array_bound_lower + 1;
}

void AppendQuoted(QByteArray &out, const QByteArray &element)
{
    out += '"';
    for (const char c : element) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    out += '"';
}

// `next` is shared by reference through the whole recursion, so each innermost level carries on
// where the previous one stopped. With bounds [1:2][1:3] the first inner level takes elements 0 to
// 2 and the second 3 to 5, giving {{1,2,3},{4,5,6}}.
void AppendLevel(QByteArray &out, const QList<QByteArray> &elements, qsizetype &next,
                 const ISC_ARRAY_BOUND *bounds, int dimensions, int depth, bool text)
{
    out += '{';
    const qsizetype count = Extent(bounds[depth]);
    for (qsizetype i = 0; i < count; ++i) {
        if (i)
            out += ',';
        if (depth + 1 < dimensions) {
            AppendLevel(out, elements, next, bounds, dimensions, depth + 1, text);
            continue;
        }
        // value() yields an empty element past the end of the list, so a short list still gives
        // text of the full shape.
        const QByteArray element = elements.value(next++);
        if (text)
            AppendQuoted(out, element);
        else
            out += element;
    }
    out += '}';
}

QString BoundsText(const ISC_ARRAY_BOUND *bounds, int dimensions)
{
    QString out;
    for (int d = 0; d < dimensions; ++d)
        out += QStringLiteral("[%1:%2]")
                   .arg(bounds[d].array_bound_lower)
                   .arg(bounds[d].array_bound_upper);
    return out;
}

// Reads the text form against the column's bounds.
class ArrayParser
{
public:
    ArrayParser(QByteArrayView text, const ISC_ARRAY_BOUND *bounds, int dimensions,
                const QString &column)
        : m_text(text), m_bounds(bounds), m_dimensions(dimensions), m_column(column)
    {
    }

    QList<QByteArray> parse()
    {
        skipSpace();
        if (peek() == '[')
            readBounds();
        readLevel(0);
        skipSpace();
        if (m_at != m_text.size())
            fail(QStringLiteral("text follows the closing brace"));
        return m_elements;
    }

private:
    // The end of the text reads as NUL, which matches none of the characters looked for, so
    // callers can compare without a bounds check of their own.
    char peek() const { return m_at < m_text.size() ? m_text[m_at] : '\0'; }

    void skipSpace()
    {
        while (m_at < m_text.size() && (m_text[m_at] == ' ' || m_text[m_at] == '\t' ||
                                        m_text[m_at] == '\n' || m_text[m_at] == '\r'))
            ++m_at;
    }

    void expect(char c)
    {
        skipSpace();
        if (peek() != c)
            fail(QStringLiteral("\"%1\" expected at character %2").arg(QChar(c)).arg(m_at + 1));
        ++m_at;
    }

    // Never returns, so the checks that call it need no else branch; the message carries the
    // column and its expected bounds.
    [[noreturn]] void fail(const QString &why) const
    {
        throw EDatabaseError(QStringLiteral("The value of array column %1 is not an array %2: %3")
                                 .arg(m_column, BoundsText(m_bounds, m_dimensions), why));
    }

    qint64 readInteger()
    {
        skipSpace();
        const qsizetype from = m_at;
        if (peek() == '-' || peek() == '+')
            ++m_at;
        while (peek() >= '0' && peek() <= '9')
            ++m_at;
        bool ok = false;
        // A missing digit or a value beyond 64 bits clears `ok`, so both are refused here.
        const qint64 value = m_text.sliced(from, m_at - from).toLongLong(&ok);
        if (!ok)
            fail(QStringLiteral("a bound is not a number"));
        return value;
    }

    // The prefix is optional on input even where the writer would put it, but once present it must
    // repeat the column's bounds exactly. For [0:1][1:3]= the loop leaves d at 2, which must equal
    // the number of dimensions.
    void readBounds()
    {
        int d = 0;
        for (; peek() == '['; ++d) {
            ++m_at;
            const qint64 lower = readInteger();
            expect(':');
            const qint64 upper = readInteger();
            expect(']');
            skipSpace();
            // The test of d comes first: it keeps a surplus bracket pair from indexing past the
            // column's bounds.
            if (d >= m_dimensions || lower != m_bounds[d].array_bound_lower ||
                upper != m_bounds[d].array_bound_upper)
                fail(QStringLiteral("its bounds differ"));
        }
        if (d != m_dimensions)
            fail(QStringLiteral("its bounds differ"));
        expect('=');
    }

    void readLevel(int depth)
    {
        expect('{');
        const qsizetype count = Extent(m_bounds[depth]);
        for (qsizetype i = 0; i < count; ++i) {
            skipSpace();
            // Checked before the comma is demanded, so {1,2} for three elements is reported as too
            // few rather than as a missing comma.
            if (i && peek() == '}')
                fail(QStringLiteral("fewer than %1 elements in dimension %2")
                         .arg(count)
                         .arg(depth + 1));
            if (i)
                expect(',');
            if (depth + 1 < m_dimensions)
                readLevel(depth + 1);
            else
                readElement();
        }
        skipSpace();
        if (peek() == ',')
            fail(QStringLiteral("more than %1 elements in dimension %2").arg(count).arg(depth + 1));
        if (peek() != '}')
            fail(
                QStringLiteral("fewer than %1 elements in dimension %2").arg(count).arg(depth + 1));
        ++m_at;
    }

    void readElement()
    {
        skipSpace();
        QByteArray element;
        if (peek() == '"') {
            ++m_at;
            for (;;) {
                if (m_at >= m_text.size())
                    fail(QStringLiteral("a quoted element is not closed"));
                char c = m_text[m_at++];
                if (c == '"')
                    break;
                if (c == '\\') {
                    if (m_at >= m_text.size())
                        fail(QStringLiteral("a quoted element is not closed"));
                    // Whatever follows a backslash is taken literally, so \" gives a quote and \n
                    // gives the letter n, not a line break.
                    c = m_text[m_at++];
                }
                element += c;
            }
            m_elements << element;
            return;
        }
        const qsizetype from = m_at;
        // A bare element runs up to the next delimiter, so inner spaces stay and only the outer
        // ones are trimmed.
        while (m_at < m_text.size() && !QByteArrayView(",{}\"").contains(m_text[m_at]))
            ++m_at;
        element = m_text.sliced(from, m_at - from).trimmed().toByteArray();
        if (element.isEmpty())
            fail(QStringLiteral("an element is missing at character %1").arg(from + 1));
        // Only the bare word is refused, in any case; "NULL" in quotes has already returned above
        // as ordinary text.
        if (element.compare("NULL", Qt::CaseInsensitive) == 0)
            fail(QStringLiteral("Firebird arrays hold no NULL elements"));
        m_elements << element;
    }

    // The text and bounds are borrowed and must outlive the parser. The cursor is not reset, so
    // one parser serves one parse() call.
    QByteArrayView m_text;
    const ISC_ARRAY_BOUND *m_bounds;
    int m_dimensions;
    QString m_column;
    qsizetype m_at = 0;
    QList<QByteArray> m_elements;
};

} // namespace

QByteArray FirebirdArrayText(const QList<QByteArray> &elements, const ISC_ARRAY_BOUND *bounds,
                             int dimensions, bool text)
{
    QByteArray out;
    // One lower bound other than 1 puts the bounds of all dimensions in front: [0:1][1:3] is
    // written whole although its second dimension starts at 1.
    bool ones = true;
    for (int d = 0; d < dimensions; ++d)
        ones = ones && bounds[d].array_bound_lower == 1;
    if (!ones)
        out = BoundsText(bounds, dimensions).toLatin1() + '=';
    if (dimensions <= 0)
        return out + "{}";
    qsizetype next = 0;
    AppendLevel(out, elements, next, bounds, dimensions, 0, text);
    return out;
}

QList<QByteArray> FirebirdArrayElements(QByteArrayView text, const ISC_ARRAY_BOUND *bounds,
                                        int dimensions, const QString &column)
{
    return ArrayParser(text, bounds, dimensions, column).parse();
}

// Includes the blr_cstring type that FirebirdReadSliceDesc sets, so a read description is still
// recognised as text.
bool FirebirdArrayOfText(const ISC_ARRAY_DESC &desc)
{
    switch (desc.array_desc_dtype) {
    case blr_text:
    case blr_text2:
    case blr_varying:
    case blr_varying2:
    case blr_cstring:
    case blr_cstring2:
        return true;
    default:
        return false;
    }
}

// Works on a copy, and non-text columns keep their description unchanged. A text length of 10 at 4
// bytes per character becomes 10 * 4 + 1 = 41; larger results are capped at 32767 before the cast
// to ushort.
ISC_ARRAY_DESC FirebirdReadSliceDesc(const ISC_ARRAY_DESC &column, int bytesPerChar)
{
    ISC_ARRAY_DESC desc = column;
    if (FirebirdArrayOfText(column)) {
        // The column's length is in bytes of its own character set: at most as many
        // characters, each up to bytesPerChar bytes here, and the NUL.
        desc.array_desc_dtype = blr_cstring;
        desc.array_desc_scale = 0;
        desc.array_desc_length =
            ushort(qMin<qsizetype>(qsizetype(column.array_desc_length) * bytesPerChar + 1, 32767));
    }
    return desc;
}

// A varying element of length 10 takes 12 bytes, while a description from FirebirdReadSliceDesc
// with length 41 takes 41.
qsizetype FirebirdSliceElementSize(const ISC_ARRAY_DESC &desc)
{
    // A NUL-ended element's length counts its NUL; a varying one has its length in front.
    if (desc.array_desc_dtype == blr_varying || desc.array_desc_dtype == blr_varying2)
        return qsizetype(desc.array_desc_length) + 2;
    return desc.array_desc_length;
}

// Multiplies the extents of the dimensions: [0:1][1:3] gives 2 * 3 = 6.
qsizetype FirebirdArrayElementCount(const ISC_ARRAY_DESC &desc)
{
    qsizetype count = 1;
    for (int d = 0; d < desc.array_desc_dimensions; ++d)
        count *= Extent(desc.array_desc_bounds[d]);
    return count;
}

} // namespace Access
