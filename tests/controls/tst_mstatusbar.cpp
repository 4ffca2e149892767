/*
 * Qt Test cases for the status bar and the splitter. They check what a panel stores for its text,
 * image index and flag, and what it then paints, either by counting paint events or by reading
 * pixels from a grabbed picture. Cases that depend on layout or repainting show the bar first and
 * wait for it, since Qt delivers those events later. The last case covers the click handlers of
 * the splitter.
 */
#include "controls/MSplitter.h"
#include "controls/MStatusBar.h"
#include "controls/imagelist.h"

#include <QPainter>
#include <QtTest>

namespace
{
// Counts the paint events of a panel.
class TPaintCounter : public QObject
{
public:
    // Reset by the test once the first paints are over.
    int Count = 0;

protected:
    // Returning false lets the event go on, so the panel still paints while it is counted.
    bool eventFilter(QObject *, QEvent *Event) override
    {
        if (Event->type() == QEvent::Paint)
            ++Count;
        return false;
    }
};

QIcon SolidIcon(const QColor &Color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Color);
    return QIcon(pixmap);
}
} // namespace

class TestMStatusBar : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void panelRecords();
    void setPanelRepaintsOnlyOnChange();
    void imageGreyedWithoutFlag();
    void stretchPanelShowsWholeText();
    void ownerDrawsPanels();
    void splitterReportsDoubleClick();
};

void TestMStatusBar::panelRecords()
{
    TMStatusBar bar;
    for (int width : {245, 135, 245})
        bar.AddPanel(width);
    QCOMPARE(bar.PanelCount(), 3);
    QCOMPARE(bar.Panel(1)->width(), 135);
    bar.SetPanel(2, "message", 44, true);
    QCOMPARE(bar.GetPanelImage(2), (TStatusPanelImage{44, true}));
    QCOMPARE(bar.GetPanelImage(0), (TStatusPanelImage{-1, false}));
    QCOMPARE(bar.GetPanelImage(1), (TStatusPanelImage{-1, false}));
    // Indexes outside the bar answer like a panel without an image, and setting such a panel below
    // changes nothing.
    QCOMPARE(bar.GetPanelImage(7), (TStatusPanelImage{-1, false}));
    QCOMPARE(bar.GetPanelImage(-1), (TStatusPanelImage{-1, false}));
    bar.SetPanel(3, "ignored", 1, true);
    bar.SetPanel(-1, "ignored", 1, true);
    QCOMPARE(bar.PanelText(2), QStringLiteral("message"));
    QCOMPARE(bar.PanelText(3), QString());
    bar.SetPanelImage(5, {3, true});
    QCOMPARE(bar.GetPanelImage(5), (TStatusPanelImage{-1, false}));
    bar.SetPanelImage(0, {3, true});
    QCOMPARE(bar.GetPanelImage(0), (TStatusPanelImage{3, true}));
}

void TestMStatusBar::setPanelRepaintsOnlyOnChange()
{
    TMStatusBar bar;
    bar.AddPanel(200);
    bar.resize(300, 24);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    TPaintCounter counter;
    bar.Panel(0)->installEventFilter(&counter);
    bar.SetPanel(0, "connected", 1, true);
    // Repaints arrive through the event loop, so this has to wait. For the opposite case 50 ms are
    // allowed in which no paint may come.
    QTRY_VERIFY(counter.Count > 0);
    counter.Count = 0;
    bar.SetPanel(0, "connected", 1, true);
    QTest::qWait(50);
    QCOMPARE(counter.Count, 0);
    // Only the flag differs from the last call, and that alone must repaint.
    bar.SetPanel(0, "connected", 1, false);
    QTRY_VERIFY(counter.Count > 0);
}

void TestMStatusBar::stretchPanelShowsWholeText()
{
    // The main window's panels: the message panel grows past its 245 pixels to its text.
    TMStatusBar bar;
    bar.AddPanel(245);
    bar.AddPanel(135);
    bar.AddPanel(245, true);
    bar.resize(1000, 24);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QCOMPARE(bar.Panel(2)->width() >= 245, true);
    const QString text = QStringLiteral("Row 6 of 6 total rows;  Page 2 of 3 total pages");
    bar.SetPanel(2, text, -1, false);
    QTRY_VERIFY(bar.Panel(2)->width() > bar.fontMetrics().horizontalAdvance(text));
    // Only the panel added with true may grow; the others keep their width.
    QCOMPARE(bar.Panel(0)->width(), 245);
    QCOMPARE(bar.Panel(1)->width(), 135);
}

void TestMStatusBar::imageGreyedWithoutFlag()
{
    TImageList images;
    images.Add(SolidIcon(Qt::red));
    TMStatusBar bar;
    bar.SetImageList(&images);
    bar.AddPanel(100);
    bar.resize(200, 24);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    // The point (7, 5), well inside a 16 pixel image that starts at (3, 1).
    const QPoint inImage(3 + 4, 1 + 4);
    bar.SetPanel(0, "x", 0, true);
    QCOMPARE(bar.Panel(0)->grab().toImage().pixelColor(inImage), QColor(Qt::red));
    bar.SetPanel(0, "x", 0, false);
    const QColor greyed = bar.Panel(0)->grab().toImage().pixelColor(inImage);
    QVERIFY(greyed != QColor(Qt::red));
    // Pure red has 255 red and 0 green. A difference below 40 means the colour has become nearly
    // grey.
    QVERIFY(qAbs(greyed.red() - greyed.green()) < 40);
    // Index -1 draws no image, even with the flag set.
    bar.SetPanel(0, "x", -1, true);
    QVERIFY(bar.Panel(0)->grab().toImage().pixelColor(inImage) != QColor(Qt::red));
}

void TestMStatusBar::ownerDrawsPanels()
{
    TMStatusBar bar;
    bar.AddPanel(100);
    QList<int> drawn;
    // With a handler set, the owner paints the panel, and one grab asks for it exactly once.
    bar.OnDrawPanel = [&](TMStatusBar *, QPainter &Painter, int Index, const QRect &Rect) {
        drawn.append(Index);
        Painter.fillRect(Rect, Qt::blue);
    };
    bar.SetPanel(0, "x", -1, true);
    const QImage image = bar.Panel(0)->grab().toImage();
    QCOMPARE(drawn, QList<int>{0});
    QCOMPARE(image.pixelColor(5, 5), QColor(Qt::blue));
}

void TestMStatusBar::splitterReportsDoubleClick()
{
    TMSplitter splitter(Qt::Horizontal);
    // The splitter takes ownership of the widgets added.
    splitter.addWidget(new QWidget);
    splitter.addWidget(new QWidget);
    splitter.resize(300, 100);
    splitter.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splitter));
    int clicks = 0;
    int doubleClicks = 0;
    splitter.OnClick = [&](QObject *Sender) {
        QCOMPARE(Sender, &splitter);
        ++clicks;
    };
    splitter.OnDblClick = [&](QObject *) { ++doubleClicks; };
    // Handle 0 of a QSplitter is always hidden, so handle 1 is the one between the two widgets.
    QSplitterHandle *handle = splitter.handle(1);
    QTest::mouseClick(handle, Qt::LeftButton, {}, handle->rect().center());
    QTest::mouseDClick(handle, Qt::LeftButton, {}, handle->rect().center());
    // A simulated double click contains presses and releases of its own, so only a lower limit is
    // certain.
    QVERIFY(clicks >= 1);
    QCOMPARE(doubleClicks, 1);
}

QTEST_MAIN(TestMStatusBar)
#include "tst_mstatusbar.moc"
