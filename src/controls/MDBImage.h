#pragma once

// The picture viewer of the value panel: the current record's value shown as a picture, its
// format taken from an optional file-extension header or recognised from its first bytes,
// with the size of the value written over it.
//
// A stored value is the picture data, or a header and the picture data. The header is a
// 32-bit little-endian length L (1 to 5) and L bytes of a file extension without the dot.

#include "controls/dbfieldcontrol.h"

#include <QImage>
#include <QWidget>

class QIODevice;

// A picture: its format (a QImageReader format name), its encoded bytes and the image.
struct TPicture {
    QByteArray Format;
    QByteArray Data;
    QImage Image;
    bool IsEmpty() const { return Image.isNull(); }
};

// Picture data that its format's reader refused.
class EInvalidGraphic : public Exception
{
public:
    using Exception::Exception;
};

class TMDBImage : public QWidget, public TFieldBinding
{
    Q_OBJECT
public:
    explicit TMDBImage(QWidget *AParent = nullptr);

    // The format the first bytes show (see the table in the source); empty for none. The
    // stream's position is kept.
    static QByteArray DetectGraphicClass(QIODevice &Stream);
    // The format registered for a file extension (without the dot); empty for none.
    static QByteArray GraphicClassOfExtension(const QByteArray &Extension);
    // "Size: 1024 B", "Size: 1.50 KB".
    static QString SizeText(qint64 Bytes);

    bool UseFileExt = false;
    QColor BackgroundColor;
    bool ShowSize = true;
    bool AutoDisplay = true;
    bool Center = false;
    bool Proportional = false;
    bool Stretch = false;
    bool ReadOnly() const { return FDataLink.ReadOnly; }
    void SetReadOnly(bool Value) { FDataLink.ReadOnly = Value; }

    // Bytes of the last loaded value.
    qint64 ValueSize() const { return FValueSize; }
    const TPicture &Picture() const { return FPicture; }
    // Reads the field's value into the picture; raises EInvalidGraphic for data the format's
    // reader refuses.
    void LoadPicture();
    // The user's new picture (its format recognised, else guessed by the readers); false when
    // no reader knows the data. The record takes it when it is posted.
    bool SetPictureData(const QByteArray &Data);
    // The record takes an empty picture (NULL) when it is posted.
    void ClearPicture();
    // Where the picture is drawn within the client area.
    QRect DestRect() const;

protected:
    void paintEvent(QPaintEvent *Event) override;

private:
    void DataChange();
    void UpdateData();
    bool StartEdit();

    TPicture FPicture;
    qint64 FValueSize = 0;
    bool FLoaded = false;
    bool FPainting = false;
};
