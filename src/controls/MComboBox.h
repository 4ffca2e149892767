#pragma once

#include <QComboBox>

class TImageList;

// The objects-list filter box: it keeps an image list and an image index for its owner and
// draws its entries the standard way.
class TMComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit TMComboBox(QWidget *AParent = nullptr);

    TImageList *Images() const { return FImages; }
    void SetImages(TImageList *Value) { FImages = Value; }
    int BoxImageIndex() const { return FBoxImageIndex; }
    void SetBoxImageIndex(int Value) { FBoxImageIndex = Value; }

private:
    TImageList *FImages = nullptr;
    int FBoxImageIndex = -1;
};
