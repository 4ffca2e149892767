#pragma once

#include <QIcon>
#include <QList>
#include <QObject>
#include <QSize>

class QPainter;

// Images referred to by index, each an icon of the desktop theme or one drawn in code.
class TImageList : public QObject
{
    Q_OBJECT
public:
    explicit TImageList(int AWidth = 16, int AHeight = 16, QObject *AParent = nullptr);

    int Count() const { return static_cast<int>(FIcons.size()); }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    QSize Size() const { return {FWidth, FHeight}; }

    int Add(const QIcon &Icon);
    // Adds the theme icon of that freedesktop name (an empty icon when the theme has none).
    int AddThemeIcon(const QString &Name);
    void Replace(int Index, const QIcon &Icon);
    void Clear();
    // An empty icon for an index outside the list.
    QIcon Icon(int Index) const;
    QPixmap Pixmap(int Index, bool Enabled = true) const;
    void Draw(QPainter &Painter, int X, int Y, int Index, bool Enabled = true) const;

Q_SIGNALS:
    void Changed();

private:
    int FWidth;
    int FHeight;
    QList<QIcon> FIcons;
};

// Makes theme icons resolve: adds the system icon folders when the platform searches none and
// picks the installed theme when the desktop names none. Adwaita keeps its full-colour icons as
// PNG files (the symbolic ones are SVG, which needs Qt's SVG icon engine).
void EnsureIconTheme();

// Looks the named theme icons up and draws each once at Size, one name per turn of the event
// loop, so that a window built later finds them in the icon caches: a first look-up costs
// milliseconds, a name the theme lacks some 10 ms (the fallback themes are read).
void WarmThemeIcons(const QStringList &Names, QSize Size);
