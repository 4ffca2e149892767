/*
 * Converts between QString and the bytes of the session's character set, with a shortcut for
 * UTF-8. The select call fixes the name and, for other sets, builds the encoder and decoder that
 * the remaining methods share, so it must come before them unless the default UTF-8 session is
 * wanted.
 */
#include "platform/access/mysql/mysqlcharset.h"

#include "platform/access/driver.h"

namespace Access
{

namespace
{
// MySQL's names where the converter knows the character set by another name. MySQL's
// "latin1" is Windows code page 1252, not ISO 8859-1.
const char *ConverterName(const QByteArray &mysqlName)
{
    static const struct {
        const char *mysql;
        const char *converter;
    } names[] = {
        {"latin1", "windows-1252"}, {"latin2", "ISO-8859-2"},
        {"latin5", "ISO-8859-9"},   {"latin7", "ISO-8859-13"},
        {"greek", "ISO-8859-7"},    {"hebrew", "ISO-8859-8"},
        {"ascii", "US-ASCII"},      {"cp850", "IBM850"},
        {"cp852", "IBM852"},        {"cp866", "IBM866"},
        {"koi8r", "KOI8-R"},        {"koi8u", "KOI8-U"},
        {"sjis", "Shift_JIS"},      {"cp932", "windows-31j"},
        {"ujis", "EUC-JP"},         {"eucjpms", "EUC-JP"},
        {"euckr", "EUC-KR"},        {"tis620", "TIS-620"},
        {"macroman", "macintosh"},  {"macce", "x-mac-centraleurope"},
    };
    for (const auto &n : names) {
        if (mysqlName == n.mysql)
            return n.converter;
    }
    // Null makes the caller try MySQL's own name, so a set absent from the table still works if
    // the converter knows it by that name.
    return nullptr;
}
} // namespace

void MySQLCharset::select(const QString &codepage)
{
    QByteArray name = codepage.trimmed().toLower().toLatin1();
    if (name.isEmpty() || name == "utf8" || name == "utf-8")
        name = "utf8mb4";
    m_name = name;
    // "utf8mb3" keeps its name for the session but takes the UTF-8 shortcut too.
    m_utf8 = name == "utf8mb4" || name == "utf8mb3";
    if (m_utf8)
        return;
    const char *converter = ConverterName(name);
    const QByteArray converterName = converter ? QByteArray(converter) : name;
    // Stateless makes each call stand alone: an incomplete character at the end of one text does
    // not carry over into the next.
    m_encoder = QStringEncoder(converterName.constData(), QStringConverter::Flag::Stateless);
    m_decoder = QStringDecoder(converterName.constData(), QStringConverter::Flag::Stateless);
    if (!m_encoder.isValid() || !m_decoder.isValid())
        throw EDatabaseError(
            QStringLiteral("The character set \"%1\" cannot be converted to Unicode")
                .arg(codepage));
}

QByteArray MySQLCharset::encode(const QString &text)
{
    return m_utf8 ? text.toUtf8() : QByteArray(m_encoder.encode(text));
}

QString MySQLCharset::decode(const char *data, qsizetype size)
{
    if (!data)
        return {};
    // A negative size means the text ends at its first zero byte.
    if (size < 0)
        size = qsizetype(qstrlen(data));
    if (m_utf8)
        return QString::fromUtf8(data, size);
    return m_decoder.decode(QByteArrayView(data, size));
}

void MySQLCharset::appendUtf8(QByteArray &out, const char *data, qsizetype size)
{
    // Bytes of a UTF-8 session are copied as they are, without a check or a detour through
    // QString.
    if (m_utf8)
        out.append(data, size);
    else
        out += decode(data, size).toUtf8();
}

} // namespace Access
