#include <gtest/gtest.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <set>
#include <string>

#include "cover/CoverPictures.h"
#include "demo/DemoCovers.h"
#include "export/CoverDesign.h"
#include "export/EpubDocuments.h"
#include "runtime/core/Gbk.h"

namespace novel::cover {
namespace {

using namespace std::string_literals;

std::string Encoded(const QImage& image, const char* format) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return data.toStdString();
}

QColor Colour(CoverColour colour) { return QColor(colour.red, colour.green, colour.blue); }

// Every demo picture decodes, whatever its format, scaled to fit keeping its shape.
TEST(CoverPicturesTest, TheDemoPicturesOfEveryFormatDecodeScaledToFit) {
    ASSERT_GE(demo::DemoCoverPictures().size(), 4u);
    std::set<std::string> types;
    for (const demo::DemoCoverPicture& picture : demo::DemoCoverPictures()) {
        SCOPED_TRACE(std::string(picture.fileName));
        types.insert(std::string(picture.contentType));
        const QImage own = DecodeCover(picture.bytes, QSize());
        ASSERT_FALSE(own.isNull());
        EXPECT_EQ(own.width() * 4, own.height() * 3);  // 3:4, as painted
        const QImage fitted = DecodeCover(picture.bytes, QSize(60, 60));
        ASSERT_FALSE(fitted.isNull());
        EXPECT_EQ(fitted.size(), QSize(45, 60));
    }
    EXPECT_EQ(types, (std::set<std::string>{"image/png", "image/jpeg", "image/webp", "image/gif"}));
}

// A 60,000 x 60,000 picture in a small whole PNG: its header is read, and
// nothing is decoded.
std::string HugePngHeader() {
    QImage small(4, 4, QImage::Format_RGB32);
    small.fill(Qt::red);
    std::string png = Encoded(small, "PNG");
    const auto put = [&](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) png[at + i] = static_cast<char>((value >> (24 - 8 * i)) & 0xFF);
    };
    put(16, 60000);
    put(20, 60000);
    // The chunk's checksum made right, so only its size can refuse it.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 12; i < 29; ++i) {
        crc ^= static_cast<unsigned char>(png[i]);
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    put(29, crc ^ 0xFFFFFFFFu);
    return png;
}

// What a hostile site may send as a cover: each is not a picture to show,
// and the drawn cover stands in.
TEST(CoverPicturesTest, HostileCoversAreRefusedAndTheDrawnCoverStandsIn) {
    QImage photo(300, 400, QImage::Format_RGB32);
    photo.fill(QColor(200, 30, 30));
    const std::string jpeg = Encoded(photo, "JPEG");
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"not a picture", "<html><body>nothing here</body></html>"},
        {"a 60000x60000 PNG header", HugePngHeader()},
        {"a truncated JPEG", jpeg.substr(0, jpeg.size() / 2)},
        {"a JPEG of noise with an end marker", "\xFF\xD8\xFF\xE0"s + std::string(500, '\x7F') + "\xFF\xD9"},
        {"50 MB", "\x89PNG\r\n\x1A\n"s + std::string(50u * 1024 * 1024, '\0')},
    };
    const QImage drawn = DrawCover("Book", "Au", QSize(96, 128));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(DecodeCover(c.bytes, QSize(96, 128)).isNull());
        EXPECT_EQ(BookCover(c.bytes, "Book", "Au", QSize(96, 128)), drawn);
    }
    EXPECT_FALSE(DecodeCover(jpeg, QSize(96, 128)).isNull());
}

// The drawn cover is the EPUB's design: its cloth is the SVG's, from the
// name; the frame and the title's letters are where the design puts them.
TEST(CoverPicturesTest, TheDrawnCoverPaintsTheEpubsDesign) {
    const std::string name = Utf8ToGbk("斗破苍穹"), author = Utf8ToGbk("天蚕土豆");
    const CoverDesign design = DesignCover(GbkToUtf8(name), GbkToUtf8(author));
    const QImage cover = DrawCover(name, author, QSize(CoverDesign::kWidth, CoverDesign::kHeight));
    ASSERT_EQ(cover.size(), QSize(600, 800));
    EXPECT_EQ(cover.pixelColor(5, 5), Colour(design.cloth));
    EXPECT_EQ(cover.pixelColor(300, CoverDesign::kFrameInset), Colour(design.frame));
    EXPECT_EQ(cover.pixelColor(CoverDesign::kFrameInset, 400), Colour(design.frame));
    // The title's strokes: light pixels on its line, none above it.
    const auto lightIn = [&](int top, int bottom) {
        int light = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 60; x < 540; ++x) light += qGray(cover.pixel(x, y)) > 180 ? 1 : 0;
        return light;
    };
    EXPECT_GT(lightIn(CoverDesign::kTitleTop - CoverDesign::kTitleSize, CoverDesign::kTitleTop), 200);
    EXPECT_EQ(lightIn(60, 150), 0);
    EXPECT_GT(lightIn(CoverDesign::kAuthorTop - CoverDesign::kAuthorSize, CoverDesign::kAuthorTop), 50);

    const CoverImage svg = MakeCover(GbkToUtf8(name), GbkToUtf8(author), {});
    EXPECT_NE(svg.bytes.find("fill=\"" + HexColour(design.cloth) + "\""), std::string::npos);
    // Another name, most likely another cloth; the same name always the same.
    EXPECT_EQ(DesignCover("a", "").cloth.red, DesignCover("a", "x").cloth.red);
    int cloths = 0;
    for (const char* other : {"a", "b", "c", "d", "e", "f"})
        cloths += HexColour(DesignCover(other, "").cloth) != HexColour(design.cloth) ? 1 : 0;
    EXPECT_GT(cloths, 0);
}

}  // namespace
}  // namespace novel::cover

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
