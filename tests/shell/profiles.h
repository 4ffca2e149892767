#pragma once

// Connection profiles for main-window tests, written to connections.xml of the test's settings
// folder: one per live server setting (or SQLite file), each with its password kept unless
// told otherwise.

#include "../support/testsupport.h"
#include "core/connectionconfig.h"

#include <QList>

struct Profile {
    QString name;
    QString protocol;
    TestSupport::LiveSetting live;
    bool savePassword = true;
};

inline void writeProfiles(const QList<Profile> &profiles)
{
    TConnectionConfig config;
    config.SetCount(int(profiles.size()));
    for (int i = 0; i < profiles.size(); ++i) {
        const Profile &p = profiles[i];
        config.SetName(i, p.name);
        config.SetProtocol(i, p.protocol);
        config.SetHostName(i, p.live.host);
        config.SetPort(i, p.live.port);
        config.SetUser(i, p.live.user);
        config.SetDatabase(i, p.live.database);
        config.SetSavePassword(i, p.savePassword);
        if (p.savePassword)
            config.SetPassword(i, p.live.password);
        config.SetComment(i, QStringLiteral("old comment"));
        config.SetAutoCommit(i, true);
        if (p.protocol.startsWith(QLatin1String("firebird")))
            config.SetConnectMethodIndex(i, 1);
    }
}
