#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>

namespace Access
{

// The session's character set and the conversion between it and UTF-8, which is what cells,
// statements and messages are in everywhere else. A UTF-8 session converts nothing.
class MySQLCharset
{
public:
    // Chooses the session character set for a client code page ("UTF8", "utf8" and an empty
    // one give utf8mb4); raises EDatabaseError when its text cannot be converted.
    void select(const QString &codepage);
    const QByteArray &sessionName() const { return m_name; }
    bool isUtf8() const { return m_utf8; }

    QByteArray encode(const QString &text);
    QString decode(const char *data, qsizetype size);
    // Appends the UTF-8 form of `size` bytes in the session character set.
    void appendUtf8(QByteArray &out, const char *data, qsizetype size);

private:
    QByteArray m_name = "utf8mb4";
    bool m_utf8 = true;
    QStringEncoder m_encoder;
    QStringDecoder m_decoder;
};

} // namespace Access
