/*
 * Checks an icon list in two ways. One test adds a themed icon by name while no theme is set; the
 * theme name belongs to the whole process, so it is set before the icon is added. The other paints
 * a red icon enabled and then disabled and looks at a pixel of each.
 */
#include "controls/imagelist.h"

#include <QPainter>
#include <QStandardPaths>
#include <QtTest>

class TestImageList : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void themeChosenWhenDesktopNamesNone();
    void drawsEnabledAndGreyed();
};

void TestImageList::themeChosenWhenDesktopNamesNone()
{
    if (QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                               QStringLiteral("icons/Adwaita/index.theme"))
            .isEmpty())
        QSKIP("the Adwaita icon theme is not installed");
    QIcon::setThemeName(QString());
    TImageList images;
    const int index = images.AddThemeIcon(QStringLiteral("dialog-information"));
    QCOMPARE(QIcon::themeName(), QStringLiteral("Adwaita"));
    QVERIFY(!images.Icon(index).isNull());
    // One icon was added, so index + 1 and -1 lie outside the list.
    QVERIFY(images.Icon(index + 1).isNull());
    QVERIFY(images.Icon(-1).isNull());
    // A theme the desktop names is left alone.
    QIcon::setThemeName(QStringLiteral("breeze"));
    EnsureIconTheme();
    QCOMPARE(QIcon::themeName(), QStringLiteral("breeze"));
}

void TestImageList::drawsEnabledAndGreyed()
{
    QPixmap red(16, 16);
    red.fill(Qt::red);
    TImageList images;
    images.Add(QIcon(red));
    QImage canvas(40, 20, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        images.Draw(painter, 0, 0, 0, true);
        images.Draw(painter, 20, 0, 0, false);
        // Index 5 is past the only icon, so this draws no red over the greyed one.
        images.Draw(painter, 20, 0, 5, true);
    }
    QCOMPARE(canvas.pixelColor(8, 8), QColor(Qt::red));
    QVERIFY(canvas.pixelColor(28, 8) != QColor(Qt::red));
}

QTEST_MAIN(TestImageList)
#include "tst_imagelist.moc"
