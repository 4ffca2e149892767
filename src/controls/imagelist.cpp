/*
 * Holds icons by index at one common size and makes theme icons resolve where the platform has no
 * desktop theme set up. The icons stay QIcons and are rendered at the list's size only when a
 * pixmap or a drawing is asked for, and changes to the list emit Changed. AddThemeIcon and
 * WarmThemeIcons both run EnsureIconTheme before their first look-up, since a name cannot resolve
 * without search paths and a theme.
 */
#include "controls/imagelist.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QStandardPaths>
#include <QTimer>

TImageList::TImageList(int AWidth, int AHeight, QObject *AParent)
    : QObject(AParent), FWidth(AWidth), FHeight(AHeight)
{
}

int TImageList::Add(const QIcon &Icon)
{
    FIcons.append(Icon);
    emit Changed();
    return Count() - 1;
}

int TImageList::AddThemeIcon(const QString &Name)
{
    EnsureIconTheme();
    return Add(QIcon::fromTheme(Name));
}

// An index outside the list changes nothing and emits no signal.
void TImageList::Replace(int Index, const QIcon &Icon)
{
    if (Index < 0 || Index >= Count())
        return;
    FIcons[Index] = Icon;
    emit Changed();
}

void TImageList::Clear()
{
    FIcons.clear();
    emit Changed();
}

QIcon TImageList::Icon(int Index) const
{
    if (Index < 0 || Index >= Count())
        return {};
    return FIcons.at(Index);
}

QPixmap TImageList::Pixmap(int Index, bool Enabled) const
{
    // A bad index yields an empty icon and so a null pixmap.
    return Icon(Index).pixmap(Size(), Enabled ? QIcon::Normal : QIcon::Disabled);
}

void TImageList::Draw(QPainter &Painter, int X, int Y, int Index, bool Enabled) const
{
    if (Index < 0 || Index >= Count())
        return;
    Icon(Index).paint(&Painter, QRect(X, Y, FWidth, FHeight), Qt::AlignCenter,
                      Enabled ? QIcon::Normal : QIcon::Disabled);
}

void EnsureIconTheme()
{
    // Platforms without a desktop theme (offscreen, a bare X server) search no system folders.
    QStringList paths = QIcon::themeSearchPaths();
    QStringList folders =
        QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                  QStandardPaths::LocateDirectory);
    folders.prepend(QDir::homePath() + QStringLiteral("/.icons"));
    bool added = false;
    for (const QString &folder : std::as_const(folders)) {
        // Folders already listed are skipped, so repeated calls do not grow the search path.
        if (!paths.contains(folder) && QDir(folder).exists()) {
            paths.append(folder);
            added = true;
        }
    }
    if (added)
        QIcon::setThemeSearchPaths(paths);
    // "hicolor" is only the common fallback theme, so it counts as no choice. Once a theme is set
    // below, later calls return here.
    if (!QIcon::themeName().isEmpty() && QIcon::themeName() != QLatin1String("hicolor"))
        return;
    // Adwaita is the theme the install scripts provide; any other installed one will do.
    const QStringList themes = {QStringLiteral("Adwaita"), QStringLiteral("breeze"),
                                QStringLiteral("gnome")};
    // Themes form the outer loop, so preference beats folder order: Adwaita in the last folder
    // wins over breeze in the first.
    for (const QString &theme : themes) {
        for (const QString &path : std::as_const(paths)) {
            if (QFile::exists(path + QLatin1Char('/') + theme + QStringLiteral("/index.theme"))) {
                QIcon::setThemeName(theme);
                return;
            }
        }
    }
}

namespace
{
void WarmNext(const QStringList &Names, QSize Size)
{
    if (Names.isEmpty() || !QCoreApplication::instance())
        return;
    // The lambda owns copies of its arguments, and with the application as context a pending step
    // is dropped when the application object goes.
    QTimer::singleShot(0, QCoreApplication::instance(), [Names, Size] {
        // The icon stays in Qt's cache of theme icons, its pixmap in the icon's engine.
        QIcon::fromTheme(Names.first()).pixmap(Size);
        // Each step passes on the rest of the names; after the last one the list is empty and the
        // chain ends.
        WarmNext(Names.mid(1), Size);
    });
}
} // namespace

void WarmThemeIcons(const QStringList &Names, QSize Size)
{
    EnsureIconTheme();
    WarmNext(Names, Size);
}
