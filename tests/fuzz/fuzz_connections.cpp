// connections.xml as the main window loads it: every profile's name, kind and everything the
// connect step sets on a connection. Loading must never rewrite the file. "sodium:@" in the
// input stands for a password sealed with this run's key, so the opened-password path is
// reached too.

#include "core/connectionconfig.h"
#include "core/mconnection.h"
#include "fuzzsupport.h"
#include "platform/passwordprotection.h"
#include "platform/xmlconfig.h"

#include <QDir>
#include <QFile>

namespace
{
// More profiles than any test file holds; the count attribute itself is not trusted here.
constexpr int MaxProfiles = 64;

struct Setup {
    QString folder;
    QString sealed;
    Setup()
    {
        const QString home = Fuzz::scratch() + QStringLiteral("/data");
        QDir().mkpath(home);
        qputenv("XDG_DATA_HOME", QFile::encodeName(home));
        folder = home + QStringLiteral("/quornell/settings/");
        QDir().mkpath(folder);
        sealed = PasswordProtection::Protect(QStringLiteral("pw"),
                                             folder + QStringLiteral("secret.key"));
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::begin(data, size);
    if (size > 64 * 1024)
        return 0;
    static const Setup setup;
    QByteArray content(reinterpret_cast<const char *>(data), qsizetype(size));
    content.replace("sodium:@", setup.sealed.toLatin1());
    const QString fileName = setup.folder + QStringLiteral("connections.xml");
    Fuzz::writeFile(fileName, content);
    try {
        TConnectionConfig config;
        const int count = qMin(config.GetCount(), MaxProfiles);
        for (int i = 0; i < count; ++i) {
            const QString name = config.GetName(i);
            const int first = config.IndexOfName(name);
            FUZZ_CHECK(first >= 0 && first <= i, name);
            const TDatabaseKind kind = ProtocolToDatabaseKind(config.GetProtocol(i));
            config.GetComment(i);
            config.GetSavePassword(i);
            try {
                config.GetConnectionProfile(i, kind);
                TMConnection connection;
                ApplyConnectionProfile(&connection, &config, i);
                FUZZ_CHECK(connection.Protocol() == config.GetProtocol(i), name);
            } catch (const EPasswordProtectionError &) {
                // A sealed password this key cannot open: the profile asks for it instead.
            }
        }
    } catch (const EXMLConfigError &) {
        // Unreadable: shown at start-up, the file is kept.
    }
    FUZZ_CHECK(Fuzz::readFile(fileName) == content,
               QStringLiteral("loading rewrote connections.xml"));
    return 0;
}
