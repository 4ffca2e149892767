/*
 * Shows the picture held in a dataset field and writes a replaced or cleared one back through a
 * data link. A change reported by the link discards the decoded picture, and LoadPicture decodes
 * the new value at once if AutoDisplay is on, otherwise when it is called. The format comes from a
 * short extension header in the value or, failing that, from its first bytes. Edits change the
 * picture in memory and mark the link modified; UpdateData later turns that picture into the
 * field's bytes.
 */
#include "controls/MDBImage.h"

#include "resources/uistrings.h"

#include <QBuffer>
#include <QImageReader>
#include <QLocale>
#include <QPainter>
#include <QtEndian>

namespace
{
bool StartsWith(const QByteArray &Head, const char *Signature, int Length)
{
    return Head.size() >= Length && memcmp(Head.constData(), Signature, size_t(Length)) == 0;
}

// The 32-bit little-endian length and the extension of a header, or an empty extension.
QByteArray HeaderExtension(const QByteArray &Value)
{
    if (Value.size() <= 4)
        return QByteArray();
    // A bare JPEG starting FF D8 FF E0 reads as a negative length and a bitmap's "BM" makes it at
    // least 19778, so neither passes for a header. The bytes 04 00 00 00 and "jpeg" do, with the
    // picture starting at offset 8.
    const qint32 length = qFromLittleEndian<qint32>(Value.constData());
    if (length <= 0 || length > 5 || length > Value.size() - 4)
        return QByteArray();
    return Value.mid(4, length);
}

QImage ReadImage(const QByteArray &Data, const QByteArray &Format)
{
    QBuffer buffer;
    buffer.setData(Data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, Format);
    QImage image = reader.read();
    if (image.isNull())
        throw EInvalidGraphic(reader.errorString());
    return image;
}
} // namespace

TMDBImage::TMDBImage(QWidget *AParent) : QWidget(AParent)
{
    BackgroundColor = palette().color(QPalette::Button);
    FDataLink.OnDataChange = [this] { DataChange(); };
    FDataLink.OnUpdateData = [this] { UpdateData(); };
}

// Recognised from the first bytes, in this order:
//   FF D8 FF                  JPEG (any first segment: JFIF, Exif ...)
//   89 50 4E 47 0D 0A 1A 0A   PNG
//   42 4D ("BM")              bitmap
//   "GIF89a" or "GIF87a"      GIF
//   "II" 42|43 little-endian, "MM" 42|43 big-endian   TIFF
//   "P" and a digit 1 to 6    portable any-map (bitmap, grey map, pixel map)
QByteArray TMDBImage::DetectGraphicClass(QIODevice &Stream)
{
    // Peeking leaves the stream position alone, so a caller can go on to read the same device from
    // its start. The result may be shorter than 8 bytes, hence the size check in each test.
    const QByteArray head = Stream.peek(8);
    if (StartsWith(head, "\xFF\xD8\xFF", 3))
        return "jpeg";
    if (StartsWith(head, "\x89PNG\r\n\x1A\n", 8))
        return "png";
    if (StartsWith(head, "BM", 2))
        return "bmp";
    if (StartsWith(head, "GIF89a", 6) || StartsWith(head, "GIF87a", 6))
        return "gif";
    if (head.size() >= 4) {
        const auto *bytes = reinterpret_cast<const uchar *>(head.constData());
        if ((StartsWith(head, "II", 2) && (qFromLittleEndian<quint16>(bytes + 2) == 42 ||
                                           qFromLittleEndian<quint16>(bytes + 2) == 43)) ||
            (StartsWith(head, "MM", 2) && (qFromBigEndian<quint16>(bytes + 2) == 42 ||
                                           qFromBigEndian<quint16>(bytes + 2) == 43)))
            return "tiff";
    }
    if (head.size() >= 2 && head[0] == 'P' && head[1] >= '1' && head[1] <= '6') {
        static const char *const kinds[] = {"pbm", "pgm", "ppm"};
        // Digits 4 to 6 repeat the kinds of 1 to 3: for "P5", 4 % 3 is 1, which gives "pgm".
        return kinds[(head[1] - '1') % 3];
    }
    return QByteArray();
}

// Gives the format name for an extension in any letter case, or an empty one if the installed Qt
// image plugins cannot read it; LoadPicture then treats the value as having no header.
QByteArray TMDBImage::GraphicClassOfExtension(const QByteArray &Extension)
{
    const QByteArray ext = Extension.toLower();
    if (ext.isEmpty() || !QImageReader::supportedImageFormats().contains(ext))
        return QByteArray();
    if (ext == "jpg")
        return "jpeg";
    if (ext == "tif")
        return "tiff";
    return ext;
}

QString TMDBImage::SizeText(qint64 Bytes)
{
    // 1024 bytes still show as bytes, while 1536 show as 1.50 kilobytes with the locale's decimal
    // separator.
    if (Bytes <= 1024)
        return UIStrings::SizeBytes(QString::number(Bytes));
    return UIStrings::SizeKilobytes(QLocale().toString(Bytes / 1024.0, 'f', 2));
}

void TMDBImage::LoadPicture()
{
    if (FLoaded)
        return;
    FValueSize = 0;
    TField *field = Field();
    if (!field) {
        // FLoaded stays false here, so a later call tries again once there is a field.
        FPicture = TPicture();
        update();
        return;
    }
    if (field->IsNull()) {
        FLoaded = true;
        update();
        return;
    }
    const QByteArray value = field->AsBytes();
    if (value.isEmpty()) {
        FPicture = TPicture();
        FValueSize = field->IsBlob() ? 0 : field->AsString().size();
        FLoaded = true;
        update();
        return;
    }
    FValueSize = value.size();
    QByteArray format;
    qsizetype start = 0;
    if (value.size() > 4) {
        const QByteArray extension = HeaderExtension(value);
        format = GraphicClassOfExtension(extension);
        // Remembered beyond loading: UpdateData writes a header again if the loaded value had one.
        UseFileExt = !format.isEmpty();
        if (UseFileExt)
            start = 4 + extension.size();
    }
    if (format.isEmpty()) {
        QBuffer buffer;
        buffer.setData(value);
        buffer.open(QIODevice::ReadOnly);
        format = DetectGraphicClass(buffer);
    }
    // Emptied before decoding, because ReadImage may throw; the old picture is then gone, while
    // FValueSize already holds the size of the refused value.
    FPicture = TPicture();
    if (!format.isEmpty()) {
        const QByteArray data = value.mid(start);
        FPicture = TPicture{format, data, ReadImage(data, format)};
    }
    FLoaded = true;
    update();
}

void TMDBImage::DataChange()
{
    FPicture = TPicture();
    FLoaded = false;
    if (!AutoDisplay) {
        update();
        return;
    }
    // A value the reader refuses shows the background and its size, like an unknown one:
    // an error box on every record moved to would stop the user from moving on.
    try {
        LoadPicture();
    } catch (const EInvalidGraphic &) {
        // Counts as loaded, so a further LoadPicture does not decode the refused value again.
        FLoaded = true;
        update();
    }
}

bool TMDBImage::StartEdit()
{
    return FDataLink.CanModify() && FDataLink.Edit();
}

// Data in an unknown format is turned away before the dataset is put into edit mode. The picture
// is replaced after decoding succeeds, so undecodable data leaves the shown one in place.
bool TMDBImage::SetPictureData(const QByteArray &Data)
{
    QBuffer buffer;
    buffer.setData(Data);
    buffer.open(QIODevice::ReadOnly);
    QByteArray format = DetectGraphicClass(buffer);
    if (format.isEmpty())
        format = QImageReader::imageFormat(&buffer);
    if (format.isEmpty() || !StartEdit())
        return false;
    try {
        FPicture = TPicture{format, Data, ReadImage(Data, format)};
    } catch (const EInvalidGraphic &) {
        return false;
    }
    FValueSize = Data.size();
    FDataLink.SetModified();
    update();
    return true;
}

// The field itself is cleared later, when UpdateData finds the picture empty.
void TMDBImage::ClearPicture()
{
    if (!StartEdit())
        return;
    FPicture = TPicture();
    FValueSize = 0;
    FDataLink.SetModified();
    update();
}

void TMDBImage::UpdateData()
{
    TField *field = Field();
    if (FPicture.IsEmpty()) {
        field->Clear();
        return;
    }
    QByteArray value;
    if (UseFileExt) {
        // HeaderExtension accepts at most 5 characters, so a longer name is cut to stay readable.
        const QByteArray extension = FPicture.Format.left(5);
        char length[4];
        qToLittleEndian<qint32>(qint32(extension.size()), length);
        value.append(length, 4).append(extension);
    }
    value.append(FPicture.Data);
    field->SetAsBytes(value);
}

QRect TMDBImage::DestRect() const
{
    const QRect client = rect();
    if (FPicture.IsEmpty())
        return QRect();
    QSize size = FPicture.Image.size();
    if (Stretch) {
        // For a 400 by 400 image in a 200 by 100 client area, Stretch gives 200 by 100, or 100 by
        // 100 with Proportional. Without Stretch, Proportional only shrinks: a 50 by 50 image
        // keeps its size.
        size = Proportional ? size.scaled(client.size(), Qt::KeepAspectRatio) : client.size();
    } else if (Proportional && (size.width() > client.width() || size.height() > client.height())) {
        size = size.scaled(client.size(), Qt::KeepAspectRatio);
    }
    QRect dest(client.topLeft(), size);
    if (Center)
        dest.moveCenter(client.center());
    return dest;
}

void TMDBImage::paintEvent(QPaintEvent *)
{
    if (FPainting)
        return;
    FPainting = true;
    QPainter painter(this);
    painter.fillRect(rect(), BackgroundColor);
    if (!FPicture.IsEmpty())
        painter.drawImage(DestRect(), FPicture.Image);
    if (ShowSize) {
        painter.setPen(Qt::white);
        // A point given to drawText is the baseline, so adding the ascent puts the top of the text
        // 4 pixels below the edge.
        painter.drawText(QPoint(rect().left() + 8, rect().top() + 4 + fontMetrics().ascent()),
                         SizeText(FValueSize));
    }
    FPainting = false;
}
