/*
 * Tests the data-bound picture widget TMDBImage on a one-row data set made by TDbFixture. Small
 * encoded images go into the blob field PIC; binding the widget with SetDataSource and then
 * SetDataField loads them, and the tests look at the format, size, target rectangle or painted
 * pixels. Saving runs the other way: a change puts the data set into edit state, and Post writes
 * the bytes. DetectGraphicClass and SizeText are static and are called without a data set.
 */
#include "dbfixture.h"

#include "controls/MDBImage.h"

#include <QBuffer>
#include <QImageWriter>
#include <QtEndian>
#include <QtTest>

// Qt Test pairs slots by name: a slot ending in _data fills a table, and its partner runs once for
// each row. Column names and types must match those given to QFETCH.
class TestMDBImage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void detectGraphicClass_data();
    void detectGraphicClass();
    void loading_data();
    void loading();
    void sizeText_data();
    void sizeText();
    void destRect_data();
    void destRect();
    void saving_data();
    void saving();
    void paintsBackgroundAndPicture();
};

namespace
{
// The default sides differ, so a mix-up of width and height shows in the size check of loading().
// The colour is compared again in paintsBackgroundAndPicture(), so the two places have to change
// together.
QImage Picture(int Width = 4, int Height = 3)
{
    QImage image(Width, Height, QImage::Format_RGB32);
    image.fill(QColor(200, 30, 40));
    return image;
}

// QVERIFY leaves by a plain return, so it cannot be used in a function with a result; a failed
// write ends the whole program through qFatal instead.
QByteArray Encoded(const char *Format, const QImage &Image = Picture())
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, Format);
    if (!writer.write(Image))
        qFatal("cannot write %s: %s", Format, qPrintable(writer.errorString()));
    return bytes;
}

// A JPEG as cameras write it: an APP1 "Exif" segment (with an empty TIFF directory) first.
QByteArray ExifJpeg()
{
    const QByteArray jpeg = Encoded("jpeg");
    // The lengths are explicit because the data holds NUL bytes, at which a QByteArray made from a
    // bare literal would end.
    const QByteArray payload = QByteArray("Exif\0\0", 6) + QByteArray("II*\0\x08\0\0\0", 8) +
                               QByteArray(2, '\0') + QByteArray(4, '\0');
    char length[2];
    // The segment length is big-endian and counts its own two bytes but not the marker: 6 + 8 + 2
    // + 4 = 20 payload bytes give 22, stored as 00 16.
    qToBigEndian<quint16>(quint16(payload.size() + 2), length);
    return jpeg.left(2) + QByteArray("\xFF\xE1", 2) + QByteArray(length, 2) + payload + jpeg.mid(2);
}

// Qt writes no GIF: a 1 x 1 GIF89a by hand.
QByteArray Gif()
{
    return QByteArray("GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff"
                      ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
                      35);
}

// Builds the prefix that can stand before picture data in the field: a 4-byte little-endian
// length, then the extension. For png this is 03 00 00 00 70 6E 67, which is where the + 7 in the
// expected sizes comes from.
QByteArray Header(const QByteArray &Extension)
{
    char length[4];
    qToLittleEndian<qint32>(qint32(Extension.size()), length);
    return QByteArray(length, 4) + Extension;
}
} // namespace

void TestMDBImage::detectGraphicClass_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("JFIF JPEG") << Encoded("jpeg") << QByteArray("jpeg");
    QTest::newRow("Exif JPEG") << ExifJpeg() << QByteArray("jpeg");
    QTest::newRow("PNG") << Encoded("png") << QByteArray("png");
    QTest::newRow("GIF89a") << Gif() << QByteArray("gif");
    QTest::newRow("GIF87a") << QByteArray("GIF87a....") << QByteArray("gif");
    QTest::newRow("BMP") << Encoded("bmp") << QByteArray("bmp");
    QTest::newRow("little-endian TIFF") << QByteArray("II*\0\x08\0\0\0", 8) << QByteArray("tiff");
    QTest::newRow("big-endian TIFF") << QByteArray("MM\0*\0\0\0\x08", 8) << QByteArray("tiff");
    QTest::newRow("BigTIFF") << QByteArray("II+\0\x08\0\0\0", 8) << QByteArray("tiff");
    // After II, 42 ('*') and 43 ('+') count as TIFF, but 44 (',') must be turned down, so the II
    // alone does not decide.
    QTest::newRow("II with 44: none") << QByteArray("II,\0\x08\0\0\0", 8) << QByteArray();
    QTest::newRow("portable bitmap") << QByteArray("P1\n1 1\n0\n") << QByteArray("pbm");
    QTest::newRow("portable grey map") << QByteArray("P5\n1 1\n255\n\x7f") << QByteArray("pgm");
    QTest::newRow("portable pixel map") << QByteArray("P6\n1 1\n255\n...") << QByteArray("ppm");
    QTest::newRow("P7: none") << QByteArray("P7\n") << QByteArray();
    QTest::newRow("PNG signature cut short") << QByteArray("\x89PNG\r\n", 6) << QByteArray();
    QTest::newRow("garbage") << QByteArray("hello world") << QByteArray();
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void TestMDBImage::detectGraphicClass()
{
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, format);
    QBuffer buffer(&value);
    buffer.open(QIODevice::ReadOnly);
    QCOMPARE(TMDBImage::DetectGraphicClass(buffer), format);
    // Detection must leave the device at its start, so that a reader can decode the picture from
    // the same device afterwards.
    QCOMPARE(buffer.pos(), 0);
}

void TestMDBImage::loading_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QByteArray>("format"); // empty: no picture shown
    QTest::addColumn<bool>("useFileExt");
    QTest::addColumn<qint64>("size");
    const QByteArray png = Encoded("png");
    const QByteArray jpeg = ExifJpeg();
    QTest::newRow("PNG") << QVariant(png) << QByteArray("png") << false << qint64(png.size());
    QTest::newRow("PNG with a png header")
        << QVariant(Header("png") + png) << QByteArray("png") << true << qint64(png.size() + 7);
    QTest::newRow("Exif JPEG with a jpg header")
        << QVariant(Header("jpg") + jpeg) << QByteArray("jpeg") << true << qint64(jpeg.size() + 7);
    QTest::newRow("Exif JPEG") << QVariant(jpeg) << QByteArray("jpeg") << false
                               << qint64(jpeg.size());
    QTest::newRow("GIF") << QVariant(Gif()) << QByteArray("gif") << false << qint64(35);
    // The extension is not recognised, so the prefix counts as picture data and no picture
    // results. The flag goes to false, and the size still includes the 7 bytes.
    QTest::newRow("header of an unknown extension: picture data")
        << QVariant(Header("xyz") + png) << QByteArray() << false << qint64(png.size() + 7);
    QTest::newRow("garbage") << QVariant(QByteArray("hello world")) << QByteArray() << false
                             << qint64(11);
    QTest::newRow("PNG signature, broken data")
        << QVariant(QByteArray("\x89PNG\r\n\x1A\nbroken", 14)) << QByteArray() << false
        << qint64(14);
    // With no bytes to look at, the flag keeps the true set before loading; a non-empty value
    // without a known header turns it to false.
    QTest::newRow("NULL") << QVariant() << QByteArray() << true << qint64(0);
    QTest::newRow("empty") << QVariant(QByteArray("")) << QByteArray() << true << qint64(0);
}

void TestMDBImage::loading()
{
    QFETCH(QVariant, value);
    QFETCH(QByteArray, format);
    QFETCH(bool, useFileExt);
    QFETCH(qint64, size);
    TDbFixture db({{"ID", ftInteger}, {"PIC", ftBlob}}, {{1, value}});
    // Declared after the fixture, so it is destroyed first, while the source it was given still
    // exists.
    TMDBImage image;
    image.UseFileExt = true; // a value with more than four bytes says what it is
    image.SetDataSource(&db.Source);
    image.SetDataField(QStringLiteral("PIC"));
    QCOMPARE(image.Picture().Format, format);
    QCOMPARE(!image.Picture().IsEmpty(), !format.isEmpty());
    if (!format.isEmpty())
        QCOMPARE(image.Picture().Image.size(), format == "gif" ? QSize(1, 1) : QSize(4, 3));
    QCOMPARE(image.UseFileExt, useFileExt);
    QCOMPARE(image.ValueSize(), size);
    // Asking again for a loaded picture keeps its size.
    image.LoadPicture();
    QCOMPARE(image.ValueSize(), size);
}

void TestMDBImage::sizeText_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("nothing") << qint64(0) << "Size: 0 B";
    QTest::newRow("1024 bytes") << qint64(1024) << "Size: 1024 B";
    // Kilobytes start above 1024, not at it. 1025 / 1024 is about 1.001, shown with two decimals
    // as 1.00.
    QTest::newRow("1025 bytes") << qint64(1025) << "Size: 1.00 KB";
    QTest::newRow("1536 bytes") << qint64(1536) << "Size: 1.50 KB";
    QTest::newRow("thousands separated") << qint64(1536000) << "Size: 1,500.00 KB";
}

void TestMDBImage::sizeText()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QString result = TMDBImage::SizeText(bytes);
    // Restored before the comparison, because a failing QCOMPARE returns at once and would leave
    // the US locale set for later tests.
    QLocale::setDefault(saved);
    QCOMPARE(result, text);
}

void TestMDBImage::destRect_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<bool>("center");
    QTest::addColumn<bool>("proportional");
    QTest::addColumn<bool>("stretch");
    QTest::addColumn<QRect>("rect");
    const QSize wide(400, 200), small(20, 10);
    // In the 200 x 200 widget the width limits the scale to 0.5, giving 200 x 100; centring leaves
    // (200 - 100) / 2 = 50 above.
    QTest::newRow("large, centred, proportional")
        << wide << true << true << false << QRect(0, 50, 200, 100);
    QTest::newRow("large, plain") << wide << false << false << false << QRect(0, 0, 400, 200);
    QTest::newRow("large, stretched") << wide << false << false << true << QRect(0, 0, 200, 200);
    QTest::newRow("small, centred") << small << true << false << false << QRect(90, 95, 20, 10);
    QTest::newRow("small, proportional: not enlarged")
        << small << false << true << false << QRect(0, 0, 20, 10);
    // Stretch lifts the limit on enlarging: the scale is min(200 / 20, 200 / 10) = 10, so 20 x 10
    // grows to 200 x 100.
    QTest::newRow("small, proportional stretch, centred")
        << small << true << true << true << QRect(0, 50, 200, 100);
}

void TestMDBImage::destRect()
{
    QFETCH(QSize, picture);
    QFETCH(bool, center);
    QFETCH(bool, proportional);
    QFETCH(bool, stretch);
    QFETCH(QRect, rect);
    TDbFixture db({{"PIC", ftBlob}},
                  {{Encoded("png", Picture(picture.width(), picture.height()))}});
    TMDBImage image;
    image.resize(200, 200);
    image.Center = center;
    image.Proportional = proportional;
    image.Stretch = stretch;
    image.SetDataSource(&db.Source);
    image.SetDataField(QStringLiteral("PIC"));
    QCOMPARE(image.DestRect(), rect);
}

void TestMDBImage::saving_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("useFileExt");
    QTest::addColumn<QVariant>("stored"); // null: NULL
    const QByteArray png = Encoded("png");
    const QByteArray bmp = Encoded("bmp");
    QTest::newRow("cleared picture: NULL") << "clear" << false << QVariant();
    QTest::newRow("new picture, raw") << "set" << false << QVariant(bmp);
    QTest::newRow("new picture with its extension")
        << "set" << true << QVariant(Header("bmp") + bmp);
    // The flag is false here, yet the header survives: had the post written the picture again, it
    // would have been stored raw.
    QTest::newRow("unchanged picture: the record keeps its value")
        << "other field" << false << QVariant(Header("png") + png);
}

void TestMDBImage::saving()
{
    QFETCH(QString, action);
    QFETCH(bool, useFileExt);
    QFETCH(QVariant, stored);
    TDbFixture db({{"ID", ftInteger}, {"PIC", ftBlob}}, {{1, Header("png") + Encoded("png")}});
    TMDBImage image;
    image.SetDataSource(&db.Source);
    image.SetDataField(QStringLiteral("PIC"));
    QVERIFY(image.UseFileExt);
    // Set after the field is bound, since loading a value can change the flag.
    image.UseFileExt = useFileExt;
    if (action == "clear") {
        image.ClearPicture();
    } else if (action == "set") {
        QVERIFY(!image.SetPictureData("not a picture"));
        QCOMPARE(db.DataSet.State(), dsBrowse);
        QVERIFY(image.SetPictureData(Encoded("bmp")));
    } else {
        db.DataSet.Edit();
        db.Field("ID")->SetAsInteger(2);
    }
    QCOMPARE(db.DataSet.State(), dsEdit);
    db.DataSet.Post();
    QCOMPARE(db.Field("PIC")->IsNull(), stored.isNull());
    if (!stored.isNull())
        QCOMPARE(db.Field("PIC")->AsBytes(), stored.toByteArray());
}

void TestMDBImage::paintsBackgroundAndPicture()
{
    TDbFixture db({{"PIC", ftBlob}}, {{Encoded("png", Picture(20, 10))}});
    TMDBImage image;
    image.resize(200, 200);
    image.Center = true;
    image.BackgroundColor = QColor(0x22, 0x22, 0x22);
    image.SetDataSource(&db.Source);
    image.SetDataField(QStringLiteral("PIC"));
    const QImage shot = image.grab().toImage();
    // The centred 20 x 10 picture covers x 90 to 109 and y 95 to 104, so this point is background
    // and (100, 100) is picture. Grab and widget coordinates agree at a device pixel ratio of 1.
    QCOMPARE(shot.pixelColor(190, 190), QColor(0x22, 0x22, 0x22));
    QCOMPARE(shot.pixelColor(100, 100), QColor(200, 30, 40));
    // The size text is written in white near the top left corner.
    bool white = false;
    for (int x = 8; x < 60 && !white; ++x)
        for (int y = 4; y < 20 && !white; ++y)
            white = shot.pixelColor(x, y) == Qt::white;
    QVERIFY(white);
}

QTEST_MAIN(TestMDBImage)
#include "tst_mdbimage.moc"
