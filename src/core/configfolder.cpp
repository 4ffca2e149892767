#include "core/configfolder.h"

#include "core/helpers.h"
#include "platform/xmlconfig.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace
{

constexpr QFile::Permissions OwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

bool makeFolder(const QString &path)
{
    if (QFileInfo(path).isDir())
        return true;
    return QDir().mkdir(path, OwnerOnly);
}

// The data folder of a fresh account may not exist yet: make its missing levels.
bool makeFolderPath(const QString &path)
{
    if (QFileInfo(path).isDir())
        return true;
    const QString parent = QFileInfo(path).path();
    if (parent == path || !makeFolderPath(parent))
        return false;
    return makeFolder(path);
}

QString dataFolder()
{
    QString folder = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative value is invalid and is to be ignored.
    if (folder.isEmpty() || QDir::isRelativePath(folder))
        folder = QDir::homePath() + QStringLiteral("/.local/share");
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
}

} // namespace

QString GetConfigFolder(bool AllUsers)
{
    Q_UNUSED(AllUsers);
    const QString data = dataFolder();
    if (!makeFolderPath(data))
        return QString();
    const QString program = data + QStringLiteral("/quornell/");
    if (!makeFolder(program))
        return QString();
    const QString settings = program + QStringLiteral("settings/");
    return makeFolder(settings) ? settings : QString();
}

void FlushShowingError(TMXMLConfig &Store)
{
    try {
        Store.Flush();
    } catch (const std::exception &e) {
        ShowError(e);
    }
}

void ReverseStrArray(TStrArray &Array)
{
    std::reverse(Array.begin(), Array.end());
}
