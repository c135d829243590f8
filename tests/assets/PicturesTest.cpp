// The embedded pictures: present in the linked resources, decodable, of the
// sizes and layouts the skin relies on.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QMovie>

#include "assets/LoadingAnimation.h"
#include "assets/Pictures.h"
#include "assets/WindowIcon.h"

namespace novel::assets {
namespace {

QImage Decode(PictureId id) {
    const std::string bytes = PictureBytes(id);
    QImage image;
    image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()));
    return image.convertToFormat(QImage::Format_ARGB32);
}

int AlphaSum(const QImage& image, QRect area) {
    int sum = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) sum += qAlpha(image.pixel(x, y));
    return sum;
}

TEST(Pictures, EveryPictureLoadsFromTheResourcesWithItsSize) {
    const std::pair<PictureId, QSize> expected[] = {
        {PictureId::Icon16, {16, 16}},           {PictureId::Icon32, {32, 32}},
        {PictureId::Icon48, {48, 48}},           {PictureId::Icon128, {128, 128}},
        {PictureId::MainBackground, {702, 301}}, {PictureId::TabStrip, {50, 39}},
        {PictureId::CloseNormal, {39, 20}},      {PictureId::CloseHover, {39, 20}},
        {PictureId::ClosePressed, {39, 20}},     {PictureId::MaximizeNormal, {28, 20}},
        {PictureId::MaximizeHover, {28, 20}},    {PictureId::MaximizePressed, {28, 20}},
        {PictureId::RestoreNormal, {28, 20}},    {PictureId::RestoreHover, {28, 20}},
        {PictureId::RestorePressed, {28, 20}},   {PictureId::MinimizeNormal, {28, 20}},
        {PictureId::MinimizeHover, {28, 20}},    {PictureId::MinimizePressed, {28, 20}},
        {PictureId::FrameImage, {32, 72}},       {PictureId::ButtonFaceNormal, {74, 27}},
        {PictureId::ButtonFaceHover, {74, 27}},  {PictureId::ButtonFacePressed, {74, 27}},
        {PictureId::AdPlaceholder1, {224, 56}},  {PictureId::AdPlaceholder2, {224, 56}},
        {PictureId::AdPlaceholder3, {224, 56}},  {PictureId::Loading, {40, 40}},
        {PictureId::LoadingStrip, {3000, 40}},
    };
    ASSERT_EQ(AllPictures().size(), std::size(expected));
    for (const auto& [id, size] : expected) {
        SCOPED_TRACE(std::string(PictureFileName(id)));
        const std::string bytes = PictureBytes(id);
        ASSERT_FALSE(bytes.empty());
        const QImage image = Decode(id);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), size);
        EXPECT_EQ(QSize(PictureSizeOf(id).width, PictureSizeOf(id).height), size);
        // Every picture draws something.
        EXPECT_GT(AlphaSum(image, image.rect()), 0);
    }
}

TEST(Pictures, PngPicturesAreStoredAsPng) {
    for (PictureId id : AllPictures()) {
        if (id == PictureId::Loading) continue;
        const std::string bytes = PictureBytes(id);
        SCOPED_TRACE(std::string(PictureFileName(id)));
        EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    }
    EXPECT_EQ(PictureBytes(PictureId::Loading).substr(0, 6), "GIF89a");
}

// The program cuts each 16-column shape at x = 0, 17, 34 and stretches its
// column 5; the separating columns 16 and 33 are never used.
TEST(TabStrip, ShapesSitWhereTheSlicingExpectsThem) {
    const QImage strip = Decode(PictureId::TabStrip);
    for (int left : {0, 17, 34}) {
        SCOPED_TRACE(left);
        EXPECT_GT(AlphaSum(strip, QRect(left, 0, 16, 34)), 0);
        // The body is solid across the stretched column, top to bottom of the tab.
        EXPECT_GT(qAlpha(strip.pixel(left + 5, 20)), 40);
        EXPECT_GT(qAlpha(strip.pixel(left + 5, 33)), 40);
        // The stretched column matches its neighbour in every row, so
        // stretching it adds no seams.
        for (int y = 0; y < 39; ++y) EXPECT_EQ(strip.pixel(left + 5, y), strip.pixel(left + 6, y)) << y;
        // Below the 34 rows the window shows, nothing is drawn.
        EXPECT_EQ(AlphaSum(strip, QRect(left, 34, 16, 5)), 0);
    }
    EXPECT_EQ(AlphaSum(strip, QRect(16, 0, 1, 39)), 0);
    EXPECT_EQ(AlphaSum(strip, QRect(33, 0, 1, 39)), 0);
    // The three states look different.
    EXPECT_NE(strip.copy(0, 0, 16, 39), strip.copy(17, 0, 16, 39));
    EXPECT_NE(strip.copy(17, 0, 16, 39), strip.copy(34, 0, 16, 39));
}

TEST(CaptionButtons, EachSetHasThreeDistinctStates) {
    for (int button = 1; button <= 3; ++button)
        for (bool maximized : {false, true}) {
            SCOPED_TRACE(button * 10 + maximized);
            const QImage normal = Decode(CaptionButtonPicture(button, 1, maximized));
            const QImage hover = Decode(CaptionButtonPicture(button, 2, maximized));
            const QImage pressed = Decode(CaptionButtonPicture(button, 3, maximized));
            EXPECT_NE(normal, hover);
            EXPECT_NE(hover, pressed);
            EXPECT_NE(normal, pressed);
            // Normal lies on a clear ground; hover and pressed fill the button.
            EXPECT_EQ(qAlpha(normal.pixel(1, 18)), 0);
            EXPECT_GT(qAlpha(hover.pixel(2, 10)), 200);
            EXPECT_GT(qAlpha(pressed.pixel(2, 10)), 200);
        }
}

TEST(CaptionButtons, NumbersMapToTheirSets) {
    EXPECT_EQ(CaptionButtonPicture(1, 1, false), PictureId::CloseNormal);
    EXPECT_EQ(CaptionButtonPicture(1, 3, true), PictureId::ClosePressed);
    EXPECT_EQ(CaptionButtonPicture(2, 2, false), PictureId::MaximizeHover);
    EXPECT_EQ(CaptionButtonPicture(2, 2, true), PictureId::RestoreHover);
    EXPECT_EQ(CaptionButtonPicture(3, 3, false), PictureId::MinimizePressed);
    EXPECT_EQ(CaptionButtonPicture(4, 1, false), PictureId::CloseNormal);
    EXPECT_EQ(CaptionButtonPicture(2, 0, false), PictureId::CloseNormal);
    EXPECT_EQ(PictureSizeOf(CaptionButtonPicture(1, 2, false)).width, 39);
    EXPECT_EQ(PictureSizeOf(CaptionButtonPicture(3, 2, false)).width, 28);
}

// Nine-grid pictures must be uniform along the rows and columns that stretch.
TEST(NineGrids, StretchedPartsAreUniform) {
    const QImage frame = Decode(PictureId::FrameImage);
    // Frame centre (13, 13, 2, 39) inside the used part (8, 8, 16, 57).
    for (int y = 8; y < 65; ++y) EXPECT_EQ(frame.pixel(13, y), frame.pixel(14, y)) << y;
    for (int x = 8; x < 24; ++x)
        for (int y = 13; y < 52; ++y) ASSERT_EQ(frame.pixel(x, y), frame.pixel(x, 13)) << x << "," << y;
    // An outline along the left and top edges of the used part.
    EXPECT_GT(qAlpha(frame.pixel(8, 30)), 150);
    EXPECT_GT(qAlpha(frame.pixel(14, 8)), 150);
    EXPECT_EQ(qAlpha(frame.pixel(14, 30)), 0);

    for (PictureId id :
         {PictureId::ButtonFaceNormal, PictureId::ButtonFaceHover, PictureId::ButtonFacePressed}) {
        const QImage face = Decode(id);
        SCOPED_TRACE(std::string(PictureFileName(id)));
        for (int y = 0; y < 27; ++y)
            for (int x = 7; x < 67; ++x) ASSERT_EQ(face.pixel(x, y), face.pixel(7, y)) << x << "," << y;
        EXPECT_EQ(qAlpha(face.pixel(37, 13)), 255);
    }
    EXPECT_NE(Decode(PictureId::ButtonFaceNormal), Decode(PictureId::ButtonFaceHover));
    EXPECT_NE(Decode(PictureId::ButtonFaceHover), Decode(PictureId::ButtonFacePressed));
}

TEST(LoadingAnimation, GifHasSeventyFiveFramesThatQMovieCanPlay) {
    const std::string bytes = PictureBytes(PictureId::Loading);
    QByteArray data(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    QImageReader reader(&buffer, "gif");
    ASSERT_TRUE(reader.supportsAnimation());
    EXPECT_EQ(reader.imageCount(), kLoadingFrameCount);
    EXPECT_EQ(reader.loopCount(), -1);  // endless
    int frames = 0;
    QImage first;
    while (reader.canRead()) {
        const QImage frame = reader.read();
        ASSERT_FALSE(frame.isNull());
        EXPECT_EQ(frame.size(), QSize(kLoadingFrameSize, kLoadingFrameSize));
        // The delay after the frame just read.
        EXPECT_EQ(reader.nextImageDelay(), kLoadingFrameDelayMs) << frames;
        if (frames == 0) {
            first = frame;
        } else if (frames == 1) {
            EXPECT_NE(frame, first);
        }
        ++frames;
    }
    EXPECT_EQ(frames, kLoadingFrameCount);

    QBuffer again(&data);
    QMovie movie(&again, "gif");
    ASSERT_TRUE(movie.isValid());
    EXPECT_EQ(movie.frameCount(), kLoadingFrameCount);
}

TEST(LoadingAnimation, StripFramesTurnAndLoop) {
    const std::vector<QImage> frames = LoadingFrames();
    ASSERT_EQ(frames.size(), static_cast<std::size_t>(kLoadingFrameCount));
    for (const QImage& f : frames) {
        ASSERT_EQ(f.size(), QSize(kLoadingFrameSize, kLoadingFrameSize));
        // The dots are grey: equal red, green and blue wherever drawn.
        const QRgb p = f.convertToFormat(QImage::Format_ARGB32).pixel(20, 6);
        if (qAlpha(p) == 255) {
            EXPECT_TRUE(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p));
        }
    }
    // A quarter of the animation turns the picture a quarter of a circle.
    QTransform quarter;
    quarter.rotate(90);
    const QImage turned = frames[0].transformed(quarter).convertToFormat(QImage::Format_ARGB32);
    const QImage later = frames[kLoadingFrameCount / 4].convertToFormat(QImage::Format_ARGB32);
    // 75 is not divisible by 4, so compare where the leading dot is rather than
    // every pixel: the darkest pixel of both lies in the same quadrant.
    auto darkest = [](const QImage& img) {
        QPoint best;
        int lowest = 256;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QRgb p = img.pixel(x, y);
                if (qAlpha(p) > 200 && qRed(p) < lowest) lowest = qRed(p), best = QPoint(x, y);
            }
        return best;
    };
    const QPoint a = darkest(turned), b = darkest(later);
    EXPECT_LE((a - b).manhattanLength(), 6) << a.x() << "," << a.y() << " vs " << b.x() << "," << b.y();
}

TEST(WindowIcon, HoldsTheFourSizes) {
    const QIcon icon = WindowIcon();
    ASSERT_FALSE(icon.isNull());
    QList<QSize> sizes = icon.availableSizes();
    for (QSize s : {QSize(16, 16), QSize(32, 32), QSize(48, 48), QSize(128, 128)})
        EXPECT_TRUE(sizes.contains(s)) << s.width();
}

TEST(AdPlaceholders, ThreeDifferentCards) {
    const QImage a1 = Decode(PictureId::AdPlaceholder1);
    const QImage a2 = Decode(PictureId::AdPlaceholder2);
    const QImage a3 = Decode(PictureId::AdPlaceholder3);
    EXPECT_NE(a1, a2);
    EXPECT_NE(a2, a3);
    // Opaque cards: the picture box shows them over anything.
    EXPECT_EQ(qAlpha(a1.pixel(112, 28)), 255);
}

}  // namespace
}  // namespace novel::assets

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
