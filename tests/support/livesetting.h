#pragma once

// The live servers' settings as the test script exports them, shared by the tests and the
// benchmarks (which link no test library, so this stays header-only).

#include <QString>
#include <QStringList>

namespace TestSupport
{

// A live server: "host=...;port=...;user=...;password=...;database=...".
struct LiveSetting {
    QString host;
    int port = 0;
    QString user;
    QString password;
    QString database;
    bool valid() const { return !host.isEmpty() || !database.isEmpty(); }
};

inline LiveSetting parseLiveSetting(const QString &text)
{
    LiveSetting s;
    for (const QString &pair : text.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype eq = pair.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString key = pair.left(eq).trimmed().toLower();
        const QString value = pair.mid(eq + 1).trimmed();
        if (key == QLatin1String("host"))
            s.host = value;
        else if (key == QLatin1String("port"))
            s.port = value.toInt();
        else if (key == QLatin1String("user"))
            s.user = value;
        else if (key == QLatin1String("password"))
            s.password = value;
        else if (key == QLatin1String("database"))
            s.database = value;
    }
    return s;
}

// Points a connection (of the platform layer or of the program, or a connection dialog) at
// the server of Live.
template <class Connection>
void configureLive(Connection &C, const QString &Protocol, const LiveSetting &Live)
{
    C.SetProtocol(Protocol);
    C.SetHostName(Live.host);
    C.SetPort(Live.port);
    C.SetUser(Live.user);
    C.SetPassword(Live.password);
    C.SetDatabase(Live.database);
}

} // namespace TestSupport
