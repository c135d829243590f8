/*
 * Checks the image wrapper's round trips: it decodes pictures from bytes, rejects bytes that are
 * no picture, writes PNG and BMP by format id and reads the result back, and leaves a file or
 * buffer alone when the id is unknown. Reads and writes report failure through their return value,
 * and the test looks at the thread's LastStatus after them. The encoder list that the writes rely
 * on is checked on its own at the end.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "gdiplus/GpBitmap.h"
#include "gdiplus/ImageCodecs.h"
#include "tests/support/TestPictures.h"

namespace novel::gdiplus {
namespace {

TEST(GpImage, DecodesPicturesFromBytes) {
    QImage picture(3, 2, QImage::Format_ARGB32);
    // Every pixel starts half transparent with full red, and one pixel is then set to opaque
    // green, so the test can check both an opaque colour and a translucent one.
    picture.fill(0x80FF0000);
    picture.setPixel(2, 1, 0xFF00FF00);
    GpBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateBitmapFromStream(PngBytes(picture)));
    EXPECT_EQ(bitmap.GetImageWidth(), 3u);
    EXPECT_EQ(bitmap.GetImageHeight(), 2u);
    EXPECT_EQ(bitmap.GetImageRawFormat(), kImageFormatPng);
    Argb colour = 0;
    ASSERT_TRUE(bitmap.BitmapGetPixel(2, 1, colour));
    EXPECT_EQ(colour, 0xFF00FF00u);
    ASSERT_TRUE(bitmap.BitmapGetPixel(0, 0, colour));
    EXPECT_EQ(colour >> 24, 0x80u);
    // Red may differ by up to 2 after the round trip for the half-transparent pixel. Alpha must
    // match exactly.
    EXPECT_NEAR(static_cast<int>((colour >> 16) & 0xFF), 0xFF, 2);
    // The width is 3, so x = 3 is one past the last column. The call fails and sets
    // InvalidParameter.
    EXPECT_FALSE(bitmap.BitmapGetPixel(3, 0, colour));
    EXPECT_EQ(LastStatus, InvalidParameter);
}

TEST(GpImage, BytesThatAreNoPictureFail) {
    // The three inputs are an empty buffer, plain text, and an eight-byte header with nothing
    // after it. Each one must fail and leave no native handle behind.
    const std::string cases[] = {"", "not a picture at all", std::string("\x89PNG\r\n\x1a\n", 8)};
    for (const std::string& bytes : cases) {
        GpBitmap bitmap;
        EXPECT_FALSE(bitmap.CreateBitmapFromStream(bytes)) << bytes;
        EXPECT_NE(LastStatus, Ok);
        EXPECT_EQ(bitmap.GetNative(), nullptr);
    }
}

TEST(GpImage, SavesToBytesByFormatId) {
    GpBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateBitmapFromScan0(5, 4));
    bitmap.BitmapSetPixel(1, 1, 0xFF336699);
    bitmap.BitmapSetPixel(2, 2, 0x40FFFFFF);
    struct Case {
        const char* formatId;
        const char* magic;
        bool keepsAlpha;
    } cases[] = {{kImageFormatPng, "\x89PNG", true}, {kImageFormatBmp, "BM", false}};
    for (const Case& c : cases) {
        Bytes out;
        ASSERT_TRUE(bitmap.SaveImageToStream(out, c.formatId)) << c.formatId;
        // rfind with position 0 only matches at the very start, so this checks that the output
        // begins with the format's magic bytes.
        EXPECT_EQ(out.rfind(c.magic, 0), 0u) << c.formatId;
        GpBitmap back;
        ASSERT_TRUE(back.CreateBitmapFromStream(out));
        Argb pixel = 0;
        back.BitmapGetPixel(1, 1, pixel);
        EXPECT_EQ(pixel, 0xFF336699u);
        back.BitmapGetPixel(2, 2, pixel);
        EXPECT_EQ(pixel >> 24, c.keepsAlpha ? 0x40u : 0xFFu) << c.formatId;
    }
    // The format ids are matched without regard to letter case.
    Bytes lower;
    EXPECT_TRUE(bitmap.SaveImageToStream(lower, "{b96b3caf-0728-11d3-9d7b-0000f81ef32e}"));
}

TEST(GpImage, AnUnknownFormatIdWritesNothing) {
    QTemporaryDir dir;
    const std::string path = (dir.path() + "/kept.bin").toStdString();
    {
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old contents");
    }
    GpBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateBitmapFromScan0(2, 2));
    // Resets the status so that the check at the end shows the failed saves set no status at all.
    LastStatus = Ok;
    const char* unknown = "{00000000-0000-0000-0000-000000000000}";
    EXPECT_FALSE(bitmap.SaveImageToFile(path, unknown));
    Bytes out = "untouched";
    EXPECT_FALSE(bitmap.SaveImageToStream(out, unknown));
    EXPECT_EQ(out, "untouched");
    EXPECT_EQ(LastStatus, Ok);  // nothing was called

    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "old contents");

    // A known id replaces the file with the picture.
    file.close();
    // After the failed attempts the file still holds its old text. A known id then overwrites it,
    // and the file can be decoded as a 2 x 2 picture.
    ASSERT_TRUE(bitmap.SaveImageToFile(path, kImageFormatPng));
    GpBitmap back;
    EXPECT_TRUE(back.CreateBitmapFromFile(path));
    EXPECT_EQ(back.GetImageWidth(), 2u);
}

TEST(ImageCodecs, PngAndBmpEncodersAreListed) {
    ASSERT_NE(FindEncoder(kImageFormatPng), nullptr);
    ASSERT_NE(FindEncoder(kImageFormatBmp), nullptr);
    EXPECT_EQ(FindEncoder(kImageFormatPng)->mimeType, "image/png");
    // FindEncoder is looked up by format id, so a bare name such as "png" finds nothing.
    EXPECT_EQ(FindEncoder("png"), nullptr);
}

}  // namespace
}  // namespace novel::gdiplus
