/*
 * Draws status bar panels with a text and an optional image. AddPanel creates a child widget per
 * panel, whose paint event calls back into DrawPanel with its index. Texts live in the panels and
 * image records in a separate list of the bar, so SetPanel updates both before asking for layout
 * and repaint.
 */
#include "controls/MStatusBar.h"

#include "controls/imagelist.h"

#include <QPainter>

#include <algorithm>

class TMStatusPanel : public QWidget
{
public:
    TMStatusPanel(TMStatusBar *ABar, int AIndex) : QWidget(ABar), FBar(ABar), FIndex(AIndex) {}
    QString Text;

    // A stretching panel asks for room for its whole text.
    QSize sizeHint() const override
    {
        QSize size = QWidget::sizeHint();
        // A 60 pixel text with a 16 pixel image asks for 60 + 9 + 16 + 3 = 88 pixels, unless the
        // minimum width is larger. These margins must leave room for the offsets used in
        // DrawPanel.
        int width = fontMetrics().horizontalAdvance(Text) + 9;
        if (FBar->ImageList() && FBar->GetPanelImage(FIndex).ImageIndex >= 0)
            width += FBar->ImageList()->Width() + 3;
        size.setWidth(std::max(width, minimumWidth()));
        return size;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        FBar->DrawPanel(painter, FIndex, rect());
    }

private:
    TMStatusBar *FBar;
    int FIndex;
};

TMStatusBar::TMStatusBar(QWidget *AParent) : QStatusBar(AParent)
{
    setSizeGripEnabled(false);
}

int TMStatusBar::AddPanel(int Width, bool Stretch)
{
    // The count before appending is the new panel's index, and it stays valid because panels are
    // only ever appended.
    auto *panel = new TMStatusPanel(this, PanelCount());
    if (Width > 0 && !Stretch) {
        panel->setFixedWidth(Width);
        addWidget(panel);
    } else {
        panel->setMinimumWidth(std::max(Width, 0));
        addWidget(panel, 1);
    }
    FPanels.append(panel);
    return PanelCount() - 1;
}

QWidget *TMStatusBar::Panel(int Index) const
{
    return Index >= 0 && Index < PanelCount() ? FPanels.at(Index) : nullptr;
}

QString TMStatusBar::PanelText(int Index) const
{
    return Index >= 0 && Index < PanelCount() ? FPanels.at(Index)->Text : QString();
}

TStatusPanelImage TMStatusBar::GetPanelImage(int Index) const
{
    // The image list grows on demand and may be shorter than the panel list; a panel without a
    // record gets the default, which has no image.
    if (Index < 0 || Index >= FPanelImages.size())
        return {};
    return FPanelImages.at(Index);
}

void TMStatusBar::SetPanelImage(int Index, const TStatusPanelImage &Record)
{
    if (Index < 0 || Index >= PanelCount())
        return;
    if (FPanelImages.size() < Index + 1)
        FPanelImages.resize(Index + 1);
    FPanelImages[Index] = Record;
}

void TMStatusBar::SetPanel(int Index, const QString &Text, int ImageIndex, bool Flag)
{
    if (Index < 0 || Index >= PanelCount())
        return;
    const TStatusPanelImage record{ImageIndex, Flag};
    TMStatusPanel *panel = FPanels.at(Index);
    // Unchanged content returns early, which spares a layout pass and a repaint when callers set
    // the same status repeatedly.
    if (panel->Text == Text && GetPanelImage(Index) == record)
        return;
    panel->Text = Text;
    SetPanelImage(Index, record);
    // Text and image both affect the size hint, so the layout has to ask for it again.
    panel->updateGeometry();
    panel->update();
}

void TMStatusBar::DrawPanel(QPainter &Painter, int Index, const QRect &Rect)
{
    // A handler replaces the whole drawing, image and text included.
    if (OnDrawPanel) {
        OnDrawPanel(this, Painter, Index, Rect);
        return;
    }
    QRect r = Rect;
    const TStatusPanelImage image = GetPanelImage(Index);
    if (image.ImageIndex >= 0 && FImageList) {
        r.setLeft(r.left() + 3);
        FImageList->Draw(Painter, r.left(), r.top() + 1, image.ImageIndex, image.Enabled);
        r.setLeft(r.left() + FImageList->Width());
    }
    // With a 16 pixel image the text starts 3 + 16 + 3 = 22 pixels from the left, without one at
    // 3.
    r.setLeft(r.left() + 3);
    Painter.setFont(font());
    Painter.setPen(palette().color(QPalette::WindowText));
    Painter.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, PanelText(Index));
}
