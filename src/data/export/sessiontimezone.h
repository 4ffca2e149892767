#pragma once

// MySQL shows TIMESTAMP values in the session's time zone, which a script run elsewhere does not
// share: INSERT scripts state '+00:00' and hold these values in UTC. A table's rows are read
// with the session under UTC; rows a page already read are turned to UTC exactly.

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

class TMConnection;

// The session reads under '+00:00' while this lives, then has its own zone back; nothing on
// connections of other kinds.
class TUtcReading
{
public:
    explicit TUtcReading(TMConnection *Connection);
    ~TUtcReading();
    TUtcReading(const TUtcReading &) = delete;
    TUtcReading &operator=(const TUtcReading &) = delete;

private:
    TMConnection *m_connection = nullptr;
    QString m_zone;
};

namespace SessionTimeZone
{

// Seconds east of UTC of a zone that keeps one offset all year ("+05:30", "-08:00", "UTC";
// "SYSTEM" when the server's own zone is UTC), else none.
std::optional<int> FixedOffset(const QString &Zone, const QString &SystemZone);
// A date-time text ("YYYY-MM-DD HH:MM:SS[.ffffff]") of a zone Offset seconds east of UTC, in
// UTC; a text that is no such date-time (a zero date) as it is.
QByteArray ToUtc(const QByteArray &Text, int Offset);
// The session's TIMESTAMP texts as they are now shown, in UTC: by the zone's offset where it
// is fixed, else by the server's own conversion. Empty where the session already shows UTC or
// is no MySQL session.
std::function<QByteArray(const QByteArray &)> TimestampsToUtc(TMConnection *Connection);
// The server's own conversion of the session's TIMESTAMP texts to UTC (CONVERT_TZ), each text
// asked once.
std::function<QByteArray(const QByteArray &)> ServerToUtc(TMConnection *Connection);

} // namespace SessionTimeZone
