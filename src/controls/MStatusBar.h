#pragma once

#include <QStatusBar>
#include <QVector>

#include <functional>

class QPainter;
class TImageList;
class TMStatusPanel;

struct TStatusPanelImage {
    int ImageIndex = -1;
    bool Enabled = false;
    bool operator==(const TStatusPanelImage &) const = default;
};

// The status bar with owner-drawn panels, each with a text and an optional image that is shown
// greyed when its flag is off.
class TMStatusBar : public QStatusBar
{
    Q_OBJECT
public:
    using TDrawPanelEvent = std::function<void(TMStatusBar *StatusBar, QPainter &Painter, int Index,
                                               const QRect &Rect)>;

    explicit TMStatusBar(QWidget *AParent = nullptr);

    // Appends a panel of that width (a width of 0 or less stretches it). A stretching panel of
    // a width takes at least that width and grows to show its whole text where there is room.
    int AddPanel(int Width, bool Stretch = false);
    int PanelCount() const { return static_cast<int>(FPanels.size()); }
    QWidget *Panel(int Index) const;
    QString PanelText(int Index) const;

    TImageList *ImageList() const { return FImageList; }
    void SetImageList(TImageList *Value) { FImageList = Value; }
    TDrawPanelEvent OnDrawPanel;

    void SetPanel(int Index, const QString &Text, int ImageIndex, bool Flag);
    TStatusPanelImage GetPanelImage(int Index) const;
    void SetPanelImage(int Index, const TStatusPanelImage &Record);

private:
    friend class TMStatusPanel;
    void DrawPanel(QPainter &Painter, int Index, const QRect &Rect);

    TImageList *FImageList = nullptr;
    QVector<TMStatusPanel *> FPanels;
    QVector<TStatusPanelImage> FPanelImages;
};
