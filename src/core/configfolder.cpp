/*
 * Finds the settings folder below the user's data folder and makes its missing levels from the top
 * down. The first level that fails stops the work and leaves its reason in one text shared by the
 * whole process, which each GetConfigFolder call clears first.
 */
#include "core/configfolder.h"

#include "core/helpers.h"
#include "platform/xmlconfig.h"
#include "resources/uistrings.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace
{

QString &folderError()
{
    static QString error;
    return error;
}

// Makes one folder level (mode 0700) unless it is there; on failure records which folder
// could not be made and why.
bool makeFolder(const QString &path, const QString &settings)
{
    if (QFileInfo(path).isDir())
        return true;
    if (::mkdir(QFile::encodeName(path).constData(), 0700) == 0)
        return true;
    // Another process may have made the folder since the check above, which counts as success. A
    // plain file of that name is reported as ENOTDIR.
    const int error = errno == EEXIST ? (QFileInfo(path).isDir() ? 0 : ENOTDIR) : errno;
    if (error == 0) // made meanwhile
        return true;
    QString level = path;
    if (level.size() > 1 && level.endsWith(u'/'))
        level.chop(1);
    folderError() = UIStrings::SettingsFolderNotMade(QDir::toNativeSeparators(settings),
                                                     QDir::toNativeSeparators(level),
                                                     QString::fromLocal8Bit(std::strerror(error)));
    return false;
}

// The data folder of a fresh account may not exist yet: make its missing levels.
bool makeFolderPath(const QString &path, const QString &settings)
{
    if (QFileInfo(path).isDir())
        return true;
    // Parents come first: if only "/home/u" exists, ".local" is made before "share". The root is
    // its own parent, which ends the recursion.
    const QString parent = QFileInfo(path).path();
    if (parent == path || !makeFolderPath(parent, settings))
        return false;
    return makeFolder(path, settings);
}

QString dataFolder()
{
    QString folder = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative value is invalid and is to be ignored.
    if (folder.isEmpty() || QDir::isRelativePath(folder))
        folder = QDir::homePath() + QStringLiteral("/.local/share");
    // The size check keeps a lone "/" from becoming empty.
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
}

} // namespace

QString GetConfigFolder(bool AllUsers)
{
    Q_UNUSED(AllUsers);
    folderError().clear();
    const QString data = dataFolder();
    const QString program = data + QStringLiteral("/quornell/");
    const QString settings = program + QStringLiteral("settings/");
    if (makeFolderPath(data, settings) && makeFolder(program, settings) &&
        makeFolder(settings, settings))
        return settings;
    return QString();
}

QString ConfigFolderError()
{
    return folderError();
}

QString ConfigFileName(const QString &Name)
{
    // Asking for a file name also makes the folder and resets the stored error.
    const QString folder = GetConfigFolder(true);
    return folder.isEmpty() ? QString() : folder + Name;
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
